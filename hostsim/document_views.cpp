// Views of documents, their attributes and products, and of workspaces.
#include <algorithm>

#include "hostsim/host_calls.h"
#include "hostsim/views.h"

namespace hostsim {
namespace {

using namespace velmora::core;

// Wraps one shared AttributeModel, so every view of the same attribute reads and writes the same
// model. When HOSTSIM_CALL_FAILS reports a call as failing, the text getters return nullptr and
// setValue returns false.
class AttributeView final : public View<Attribute> {
public:
    explicit AttributeView(std::shared_ptr<AttributeModel> model) : model_(std::move(model)) {}
    char* groupNameText() override {
        if (HOSTSIM_CALL_FAILS("Attribute.groupNameText")) return nullptr;
        return makeHostText(model_->group);
    }
    char* nameText() override {
        if (HOSTSIM_CALL_FAILS("Attribute.nameText")) return nullptr;
        return makeHostText(model_->name);
    }
    char* valueText() override {
        if (HOSTSIM_CALL_FAILS("Attribute.valueText")) return nullptr;
        return makeHostText(model_->value);
    }
    bool setValue(const std::string& value) override {
        if (HOSTSIM_CALL_FAILS("Attribute.setValue")) return false;
        // An attribute whose alive flag is false refuses writes, but its texts can still be read.
        if (!model_->alive) return false;
        model_->value = value;
        return true;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<Attribute, Base>(this, classType);
    }

private:
    std::shared_ptr<AttributeModel> model_;
};

// Reads the document's attribute list directly, so count and item see attributes added through any
// other view of the same document.
class AttributesView final : public View<Attributes> {
public:
    explicit AttributesView(std::shared_ptr<DocumentModel> document) : document_(std::move(document)) {}
    // count has no failure hook, unlike the other calls here.
    size_t count() override { return document_->attributes.size(); }
    Ptr<Attribute> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("Attributes.item")) return {};
        // An index past the end gives an empty pointer rather than an error.
        if (index >= document_->attributes.size()) return {};
        return makeView<Attribute, AttributeView>(document_->attributes[index]);
    }
    Ptr<Attribute> itemByName(const std::string& groupName, const std::string& name) override {
        if (HOSTSIM_CALL_FAILS("Attributes.itemByName")) return {};
        auto found = find(groupName, name);
        return found ? makeView<Attribute, AttributeView>(found) : Ptr<Attribute>();
    }
    // An existing group and name gets its value overwritten and that same model is returned,
    // rather than a second entry; on a document whose alive flag is false nothing changes and an
    // empty pointer comes back.
    Ptr<Attribute> add(const std::string& groupName, const std::string& name, const std::string& value) override {
        if (HOSTSIM_CALL_FAILS("Attributes.add")) return {};
        if (!document_->alive) return {};
        auto found = find(groupName, name);
        if (found) {
            found->value = value;
        } else {
            found = std::make_shared<AttributeModel>(AttributeModel{groupName, name, value, true});
            document_->attributes.push_back(found);
        }
        return makeView<Attribute, AttributeView>(found);
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<Attributes, Base>(this, classType);
    }

private:
    // Linear scan returning the first attribute whose group and name both match; entries with
    // alive false still match.
    std::shared_ptr<AttributeModel> find(const std::string& group, const std::string& name) const {
        for (const auto& attribute : document_->attributes)
            if (attribute->group == group && attribute->name == name) return attribute;
        return nullptr;
    }
    std::shared_ptr<DocumentModel> document_;
};

// The design product every design document has; it carries nothing the
// add-in uses.
class DesignProductView final : public View<Product> {
public:
    // A new instance is made each time ProductsView is asked, and each reports the same type text.
    char* productTypeText() override {
        if (HOSTSIM_CALL_FAILS("Product.productTypeText")) return nullptr;
        return makeHostText(std::string("DesignProductType"));
    }
    void* queryInterface(const char* classType) noexcept override { return match<Product, Base>(this, classType); }
};

// Builds its list from the model on every call: empty for a drawing, otherwise the design product
// first and the CAM product second when the document has CAM data.
class ProductsView final : public View<Products> {
public:
    explicit ProductsView(std::shared_ptr<DocumentModel> document) : document_(std::move(document)) {}
    size_t count() override { return products().size(); }
    Ptr<Product> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("Products.item")) return {};
        // The list is rebuilt per call, so index 1 is the CAM product only while cam is set; a
        // design without CAM has only index 0.
        auto list = products();
        return index < list.size() ? list[index] : Ptr<Product>();
    }
    Ptr<Product> itemByProductType(const std::string& productType) override {
        if (HOSTSIM_CALL_FAILS("Products.itemByProductType")) return {};
        // Looked up on the model: the host's own reading is no call of the add-in's.
        if (document_->kind != DocumentKind::Design) return {};
        if (productType == "DesignProductType") return makeView<Product, DesignProductView>();
        // CAMProductType on a design without CAM data gives an empty pointer, as does any other
        // unknown type.
        if (productType == "CAMProductType" && document_->cam) return makeCamView(document_->cam);
        return {};
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<Products, Base>(this, classType);
    }

private:
    std::vector<Ptr<Product>> products() const {
        std::vector<Ptr<Product>> list;
        if (document_->kind != DocumentKind::Design) return list;
        list.push_back(makeView<Product, DesignProductView>());
        if (document_->cam) list.push_back(makeCamView(document_->cam));
        return list;
    }
    std::shared_ptr<DocumentModel> document_;
};

class DocumentView final : public View<velmora::ostrel::OstrelDocument> {
public:
    explicit DocumentView(std::shared_ptr<DocumentModel> model) : model_(std::move(model)) {}
    char* nameText() override {
        if (HOSTSIM_CALL_FAILS("Document.nameText")) return nullptr;
        return makeHostText(model_->name);
    }
    bool isActive() override {
        if (HOSTSIM_CALL_FAILS("Document.isActive")) return false;
        // True only while the document is alive and is the very model the host holds as active; a
        // closed document reads false even if the host still points at it.
        return model_->alive && hostState().active == model_;
    }
    Ptr<Attributes> attributes() override {
        if (HOSTSIM_CALL_FAILS("Document.attributes")) return {};
        // Each call makes a new view over the same model, so any view it returns stays tied to
        // this document.
        return makeView<Attributes, AttributesView>(model_);
    }
    Ptr<Products> products() override {
        if (HOSTSIM_CALL_FAILS("Document.products")) return {};
        return makeView<Products, ProductsView>(model_);
    }
    // A design answers as OstrelDocument, Document and Base; a drawing answers only as Document
    // and Base.
    void* queryInterface(const char* classType) noexcept override {
        if (model_->kind == DocumentKind::Design)
            return match<velmora::ostrel::OstrelDocument, Document, Base>(this, classType);
        return match<Document, Base>(this, classType);
    }

private:
    std::shared_ptr<DocumentModel> model_;
};

class WorkspaceView final : public View<Workspace> {
public:
    // Keeps just the id string, copied in when the view is made.
    explicit WorkspaceView(std::string id) : id_(std::move(id)) {}
    char* idText() override {
        if (HOSTSIM_CALL_FAILS("Workspace.idText")) return nullptr;
        return makeHostText(id_);
    }
    void* queryInterface(const char* classType) noexcept override { return match<Workspace, Base>(this, classType); }

private:
    std::string id_;
};

}  // namespace

// The view holds a shared_ptr to the model, so the DocumentModel lives at least as long as the
// view.
Ptr<Document> makeDocumentView(const std::shared_ptr<DocumentModel>& document) {
    return makeView<Document, DocumentView>(document);
}

Ptr<Workspace> makeWorkspaceView(const std::string& id) { return makeView<Workspace, WorkspaceView>(id); }

}  // namespace hostsim
