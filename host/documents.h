/// @file
/// Documents, their attributes and products (host core and design libraries).
/// [main-thread] for every call.
#pragma once

#include "host/base.h"

namespace velmora::core {

/// A string value stored with a document under (group, name); the host saves it
/// with the document and restores it when the document is opened again.
class Attribute : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Attribute"; }
    /// The group name as a host text: the caller owns it and frees it with deallocateArray() (groupName()
    /// does both).
    virtual char* groupNameText() = 0;
    /// The name as a host text: the caller owns it and frees it with deallocateArray() (name() does both).
    virtual char* nameText() = 0;
    /// The value as a host text: the caller owns it and frees it with deallocateArray() (value() does both).
    virtual char* valueText() = 0;
    /// Replaces the value; false when the host refused it.
    virtual bool setValue(const std::string& value) = 0;

    /// The group name, copied out of groupNameText(), which it frees.
    std::string groupName() { return adoptHostText(groupNameText()); }
    /// The name, copied out of nameText(), which it frees.
    std::string name() { return adoptHostText(nameText()); }
    /// The value, copied out of valueText(), which it frees.
    std::string value() { return adoptHostText(valueText()); }

protected:
    ~Attribute() = default;
};

/// The attributes of one document.
class Attributes : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Attributes"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<Attribute> item(size_t index) = 0;
    /// Empty when the document has no attribute (group, name).
    virtual Ptr<Attribute> itemByName(const std::string& groupName, const std::string& name) = 0;
    /// Adds the attribute, or sets the value of the one that exists.
    virtual Ptr<Attribute> add(const std::string& groupName, const std::string& name,
                               const std::string& value) = 0;

protected:
    ~Attributes() = default;
};

/// A product of a document (the design, the CAM data, ...).
class Product : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Product"; }
    /// The product type as a host text: the caller owns it and frees it with deallocateArray() (productType()
    /// does both).
    virtual char* productTypeText() = 0;
    /// The product type, copied out of productTypeText(), which it frees.
    std::string productType() { return adoptHostText(productTypeText()); }

protected:
    ~Product() = default;
};

/// The products of one document.
class Products : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Products"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<Product> item(size_t index) = 0;
    /// Product types: "DesignProductType", "CAMProductType". Empty when the
    /// document has no product of that type.
    virtual Ptr<Product> itemByProductType(const std::string& productType) = 0;

protected:
    ~Products() = default;
};

/// Any open document. Design documents can also be viewed as
/// velmora::ostrel::OstrelDocument.
class Document : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Document"; }
    /// The name as a host text: the caller owns it and frees it with deallocateArray() (name() does both).
    virtual char* nameText() = 0;
    /// Whether it is the document the user works in.
    virtual bool isActive() = 0;
    /// The document's attributes, saved with it.
    virtual Ptr<Attributes> attributes() = 0;
    /// The document's products (its design data, its CAM data, ...).
    virtual Ptr<Products> products() = 0;

    /// The name, copied out of nameText(), which it frees.
    std::string name() { return adoptHostText(nameText()); }

protected:
    ~Document() = default;
};

/// The open documents, in the host's order.
class Documents : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Documents"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// Empty for an index that is not below count().
    virtual Ptr<Document> item(size_t index) = 0;

protected:
    ~Documents() = default;
};

/// A workspace of the host's window (the CAM workspace has the id
/// "CAMEnvironment").
class Workspace : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Workspace"; }
    /// The id as a host text: the caller owns it and frees it with deallocateArray() (id() does both).
    virtual char* idText() = 0;
    /// The id, copied out of idText(), which it frees.
    std::string id() { return adoptHostText(idText()); }

protected:
    ~Workspace() = default;
};

}  // namespace velmora::core

namespace velmora::ostrel {

/// A design document: the kind that can carry CAM data.
class OstrelDocument : public velmora::core::Document {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::ostrel::OstrelDocument"; }

protected:
    ~OstrelDocument() = default;
};

}  // namespace velmora::ostrel
