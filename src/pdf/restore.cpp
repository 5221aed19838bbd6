// Restoration of one page after an engine edit: the marked forms it draws are put back inline, the
// resources they name are merged into the page's, and the forms are removed.

#include <cmath>
#include <map>
#include <set>

#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/file_update.h"
#include "pdf/object_model.h"
#include "pdf/page_content.h"
#include "pdf/protect.h"

namespace protect {

namespace {

using pdf::ContentOperation;

// A form is decoded once, when it is found, and its operations are copied into the page at each
// place that draws it.
struct MarkedForm {
    QPDFObjectHandle stream;
    std::vector<ContentOperation> operations;
};

// The resource category an operation names, with the name; nothing for other operations.
std::optional<std::pair<std::string, std::string>> named_resource(const ContentOperation& operation) {
    const std::string& op = operation.op;
    const auto& operands = operation.operands;
    if (operands.empty()) return std::nullopt;
    // Most operators have the name first, as in "/F1 12 Tf". A pattern comes last, after possible
    // tint values: "0.5 /P1 scn" gives the pair /Pattern and P1.
    const pdf::Operand& first = operands.front();
    const pdf::Operand& last = operands.back();
    if (op == "Tf" && first.is_name()) return std::pair{std::string("/Font"), first.text};
    if (op == "gs" && first.is_name()) return std::pair{std::string("/ExtGState"), first.text};
    // Built-in spaces such as DeviceRGB are returned as well. When no resource dictionary has
    // them, merging passes over them.
    if ((op == "cs" || op == "CS") && first.is_name()) return std::pair{std::string("/ColorSpace"), first.text};
    if (op == "sh" && first.is_name()) return std::pair{std::string("/Shading"), first.text};
    if ((op == "scn" || op == "SCN") && last.is_name()) return std::pair{std::string("/Pattern"), last.text};
    return std::nullopt;
}

// Structural equality: references by id, reals at single precision, dictionaries as maps.
bool same_object(QPDFObjectHandle a, QPDFObjectHandle b, int depth = 0) {
    // Nesting beyond the bound counts as different, which makes the caller give up the restoration
    // instead of merging on a guess.
    if (depth > 64) return false;
    // A reference equals only a reference to the same object; a direct value and a reference to an
    // identical one are different. Streams are settled here, being indirect objects.
    if (a.isIndirect() || b.isIndirect()) return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
    // Types are compared before values, so the integer 1 and the real 1.0 differ.
    if (a.getTypeCode() != b.getTypeCode()) return false;
    if (a.isInteger()) return a.getIntValue() == b.getIntValue();
    if (a.isReal()) return static_cast<float>(a.getNumericValue()) == static_cast<float>(b.getNumericValue());
    if (a.isBool()) return a.getBoolValue() == b.getBoolValue();
    if (a.isName()) return a.getName() == b.getName();
    if (a.isString()) return a.getStringValue() == b.getStringValue();
    if (a.isArray()) {
        if (a.getArrayNItems() != b.getArrayNItems()) return false;
        for (int i = 0; i < a.getArrayNItems(); ++i) {
            if (!same_object(a.getArrayItem(i), b.getArrayItem(i), depth + 1)) return false;
        }
        return true;
    }
    if (a.isDictionary()) {
        if (a.getKeys() != b.getKeys()) return false;
        for (const std::string& key : a.getKeys()) {
            if (!same_object(a.getKey(key), b.getKey(key), depth + 1)) return false;
        }
        return true;
    }
    return a.isNull() && b.isNull();
}

// Form objects that the XObject resources of pages other than `page` refer to.
std::set<QPDFObjGen> forms_used_elsewhere(QPDF& q, const QPDFObjectHandle& page) {
    std::set<QPDFObjGen> used;
    for (QPDFObjectHandle other : q.getAllPages()) {
        // Pages are told apart by object id. The others are read with their inherited resources,
        // so a form named only in a shared parent dictionary is found too.
        if (other.getObjGen() == page.getObjGen()) continue;
        for (auto [name, value] : entry_dictionary(page_resources(other), "/XObject").ditems()) {
            if (value.isIndirect()) used.insert(value.getObjGen());
        }
    }
    return used;
}

// Restores a single page, in the order find_forms, has_forms, rewrite. Changes to the resources
// gather in a copy and reach the page only after the merge and the encoding have succeeded, so an
// abandoned or failed attempt before that leaves the page as it was.
class Restoration {
public:
    Restoration(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update)
        : q_(q), page_(std::move(page)), update_(update) {}

    // Collects the marked forms that the page's XObject resources name. Only these can be drawn by
    // the page or be removed from it.
    void find_forms() {
        resources_ = page_resources(page_);
        for (auto [name, value] : entry_dictionary(resources_, "/XObject").ditems()) {
            if (!value.isIndirect() || !value.isStream() || !value.getDict().hasKey(std::string(kFormKey))) continue;
            // Several names may lead to one form object: it is decoded for the first and the
            // others share the entry.
            auto known = forms_.find(value.getObjGen());
            if (known == forms_.end()) {
                auto operations = decoded_form(value);
                // A form that cannot be read stays drawn as a form: its Do and its entry are kept.
                if (!operations) continue;
                known = forms_.emplace(value.getObjGen(), MarkedForm{value, std::move(*operations)}).first;
            }
            // The leading slash is dropped because operand text has none, and drawn_form looks
            // names up by that text.
            form_names_[name.substr(1)] = known->first;
        }
    }

    bool has_forms() const { return !forms_.empty(); }

    // Rewrites the page; false when a resource name conflict abandons the restoration.
    pdf::Result<bool> rewrite() {
        auto content = pdf::read_page_content(page_);
        if (!content) return pdf::fail(content.error());
        auto operations = pdf::decode_content(*content);
        if (!operations) return pdf::fail(operations.error());

        std::vector<ContentOperation> output;
        output.reserve(operations->size());
        for (ContentOperation& operation : *operations) {
            const auto form = drawn_form(operation);
            if (!form) {
                output.push_back(std::move(operation));
                continue;
            }
            // The lookup cannot fail: form_names_ holds only ids that find_forms has put in
            // forms_.
            const MarkedForm& marked = forms_.at(*form);
            // Drawing a form leaves the page's graphics state unchanged. The q and Q pair keeps
            // that true once the operations are inline; without it a colour or matrix set inside
            // would affect what follows.
            output.push_back(pdf::operation("q"));
            for (const ContentOperation& inner : marked.operations) {
                output.push_back(inner);
                // Only names used by inlined operations are noted, so resources the form declares
                // but does not use are not carried into the page.
                if (auto named = named_resource(inner)) used_.insert(*named);
            }
            output.push_back(pdf::operation("Q"));
            QPDFObjectHandle form_resources = QPDFObjectHandle(marked.stream).getDict().getKey("/Resources");
            if (form_resources.isDictionary() && !form_resources.isIndirect()) {
                // A form drawn twice keeps a single entry.
                inlined_resources_.try_emplace(*form, form_resources);
            }
        }

        // This has to come before any change to the page, since a conflict returns false and the
        // caller takes that as a page left alone.
        if (!merge_resources()) return false;
        auto data = pdf::encode_content(output);
        if (!data) return pdf::fail(data.error());
        if (!page_.isDictionary()) {
            return pdf::fail(pdf::AppError::from_object_model("l'objet de la page n'est pas un dictionnaire"));
        }
        remove_forms();
        std::string written(pdf::as_chars(*data));
        if (update_ != nullptr) {
            page_.replaceKey("/Contents", update_->new_stream(QPDFObjectHandle::newDictionary(), std::move(written)));
            update_->rewrite(page_);
        } else {
            pdf::set_page_content(q_, page_, written);
        }
        // On the path without an update, this is what gives the page its merged resources. Without
        // it the page would keep its former ones, which lack the merged names and still refer to
        // forms that are now null.
        page_.replaceKey("/Resources", resources_);
        return true;
    }

private:
    static std::optional<std::vector<ContentOperation>> decoded_form(QPDFObjectHandle stream) {
        try {
            // Never the raw bytes: content that cannot be decoded is no content.
            auto data = stream.getStreamData(qpdf_dl_generalized);
            auto operations = pdf::decode_content(
                std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
            if (!operations) return std::nullopt;
            // Failure to decode, by error or by exception, ends as an empty result, so one damaged
            // form does not stop the others from being restored.
            return std::move(*operations);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    std::optional<QPDFObjGen> drawn_form(const ContentOperation& operation) const {
        if (operation.op != "Do" || operation.operands.empty() || !operation.operands.front().is_name()) {
            return std::nullopt;
        }
        // A name that is not a marked form, such as an image, gives nothing, and its Do is copied
        // unchanged.
        auto found = form_names_.find(operation.operands.front().text);
        if (found == form_names_.end()) return std::nullopt;
        return found->second;
    }

    bool merge_resources() {
        for (const auto& [category, name] : used_) {
            QPDFObjectHandle page_category = entry_dictionary(resources_, category);
            const std::string key = "/" + name;
            std::optional<QPDFObjectHandle> form_value;
            for (auto [id, form_resources] : inlined_resources_) {
                QPDFObjectHandle form_category = entry_dictionary(form_resources, category);
                if (form_category.hasKey(key)) {
                    form_value = form_category.getKey(key);
                    break;
                }
            }
            if (page_category.hasKey(key)) {
                // Suppose the form's F1 is object 12: a page F1 that is also object 12 is kept,
                // while one that is object 15 would change the look of the text, so the
                // restoration is abandoned.
                if (form_value && !same_object(*form_value, page_category.getKey(key))) return false;
                continue;
            }
            if (!form_value) continue;
            // References are kept as they are; a direct value is copied so that page and form do
            // not share one dictionary.
            page_category.replaceKey(key, form_value->isIndirect() ? *form_value : form_value->shallowCopy());
            // The category is a detached copy, and the next name of the same category reads
            // resources_ again, so each addition must be stored at once.
            resources_.replaceKey(category, page_category);
        }
        return true;
    }

    void remove_forms() {
        // Works on a copy, so a dictionary shared with other pages keeps its form entries.
        QPDFObjectHandle xobjects = entry_dictionary(resources_, "/XObject");
        for (const auto& [name, id] : form_names_) xobjects.removeKey("/" + name);
        for (const std::string& key : xobjects.getKeys()) {
            QPDFObjectHandle value = xobjects.getKey(key);
            if (value.isIndirect() && forms_.contains(value.getObjGen())) xobjects.removeKey(key);
        }
        resources_.replaceKey("/XObject", xobjects);
        if (update_ != nullptr) {
            // The page's own references are gone with its new value: any other one keeps the form.
            page_.replaceKey("/Resources", resources_);
            update_->rewrite(page_);
            for (const auto& [name, id] : form_names_) {
                if (!update_->referred_to_by_others(id, {})) update_->remove(id);
            }
            return;
        }
        // A form another page still draws (pages sharing resources, a duplicated page) must stay.
        const std::set<QPDFObjGen> elsewhere = forms_used_elsewhere(q_, page_);
        for (const auto& [name, id] : form_names_) {
            // The object becomes null in the whole document, which would blank the form wherever
            // it is still drawn; hence the look at the other pages first.
            if (!elsewhere.contains(id)) q_.replaceObject(id, QPDFObjectHandle::newNull());
        }
    }

    QPDF& q_;
    QPDFObjectHandle page_;
    // Not owned. When null, the changes are made directly in q_.
    pdf::FileUpdate* update_;
    QPDFObjectHandle resources_;
    std::map<QPDFObjGen, MarkedForm> forms_;
    std::map<std::string, QPDFObjGen> form_names_;
    // Pairs of category and name, the category with its slash and the name without, as
    // named_resource returns them.
    std::set<std::pair<std::string, std::string>> used_;
    // Holds only direct resource dictionaries, and only of forms the page really draws.
    std::map<QPDFObjGen, QPDFObjectHandle> inlined_resources_;
};

}  // namespace

// False means the page was not changed: it has no readable marked form, or a name conflict stopped
// the merge. Callers can then skip writing the file.
pdf::Result<bool> restore_page_in(QPDF& q, QPDFObjectHandle page, pdf::FileUpdate* update) {
    Restoration restoration(q, std::move(page), update);
    restoration.find_forms();
    if (!restoration.has_forms()) return false;
    return restoration.rewrite();
}

pdf::Result<pdf::Bytes> restore_page(const pdf::Bytes& file, std::size_t index) {
    std::optional<pdf::Bytes> restored;
    auto done = pdf::read_pdf(file, [&](QPDF& q) -> pdf::Status {
        auto page = pdf::find_page(q, index);
        if (!page) return pdf::fail(page.error());
        auto rewritten = restore_page_in(q, *page);
        if (!rewritten) return pdf::fail(rewritten.error());
        // Left empty when nothing was restored, so that the caller gets the original bytes back
        // instead of a needless rewrite of the file.
        if (*rewritten) restored = pdf::write_pdf(q, file.size());
        return {};
    });
    if (!done) return pdf::fail(done.error());
    if (!restored) return file;
    return std::move(*restored);
}

}  // namespace protect
