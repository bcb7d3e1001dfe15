// Documents, their attributes and products (host core and design libraries).
// [main-thread] for every call.
#pragma once

#include "host/base.h"

namespace velmora::core {

// A string value stored with a document under (group, name); the host saves it
// with the document and restores it when the document is opened again.
class Attribute : public Base {
public:
    static const char* classType() { return "velmora::core::Attribute"; }
    virtual char* groupNameText() = 0;
    virtual char* nameText() = 0;
    virtual char* valueText() = 0;
    virtual bool setValue(const std::string& value) = 0;

    std::string groupName() { return adoptHostText(groupNameText()); }
    std::string name() { return adoptHostText(nameText()); }
    std::string value() { return adoptHostText(valueText()); }

protected:
    ~Attribute() = default;
};

class Attributes : public Base {
public:
    static const char* classType() { return "velmora::core::Attributes"; }
    virtual size_t count() = 0;
    virtual Ptr<Attribute> item(size_t index) = 0;
    // Empty when the document has no attribute (group, name).
    virtual Ptr<Attribute> itemByName(const std::string& groupName, const std::string& name) = 0;
    // Adds the attribute, or sets the value of the one that exists.
    virtual Ptr<Attribute> add(const std::string& groupName, const std::string& name,
                               const std::string& value) = 0;

protected:
    ~Attributes() = default;
};

// A product of a document (the design, the CAM data, ...).
class Product : public Base {
public:
    static const char* classType() { return "velmora::core::Product"; }
    virtual char* productTypeText() = 0;
    std::string productType() { return adoptHostText(productTypeText()); }

protected:
    ~Product() = default;
};

class Products : public Base {
public:
    static const char* classType() { return "velmora::core::Products"; }
    virtual size_t count() = 0;
    virtual Ptr<Product> item(size_t index) = 0;
    // Product types: "DesignProductType", "CAMProductType". Empty when the
    // document has no product of that type.
    virtual Ptr<Product> itemByProductType(const std::string& productType) = 0;

protected:
    ~Products() = default;
};

// Any open document. Design documents can also be viewed as
// velmora::ostrel::OstrelDocument.
class Document : public Base {
public:
    static const char* classType() { return "velmora::core::Document"; }
    virtual char* nameText() = 0;
    virtual bool isActive() = 0;
    virtual Ptr<Attributes> attributes() = 0;
    virtual Ptr<Products> products() = 0;

    std::string name() { return adoptHostText(nameText()); }

protected:
    ~Document() = default;
};

class Documents : public Base {
public:
    static const char* classType() { return "velmora::core::Documents"; }
    virtual size_t count() = 0;
    // Empty for an index that is not below count().
    virtual Ptr<Document> item(size_t index) = 0;

protected:
    ~Documents() = default;
};

class Workspace : public Base {
public:
    static const char* classType() { return "velmora::core::Workspace"; }
    virtual char* idText() = 0;
    std::string id() { return adoptHostText(idText()); }

protected:
    ~Workspace() = default;
};

}  // namespace velmora::core

namespace velmora::ostrel {

// A design document: the kind that can carry CAM data.
class OstrelDocument : public velmora::core::Document {
public:
    static const char* classType() { return "velmora::ostrel::OstrelDocument"; }

protected:
    ~OstrelDocument() = default;
};

}  // namespace velmora::ostrel
