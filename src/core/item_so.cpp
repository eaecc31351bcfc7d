/*
 * Builds the item catalogue from content fields and answers lookups by kind. The load reads three
 * parallel arrays, compares their lengths, then resolves each template name to an item kind
 * through the scene files. An entry is added only after its kind proves new and its price in
 * range; otherwise a ContentError ends the load.
 */
#include "core/item_so.hpp"

#include <nlohmann/json.hpp>

#include "content/content.hpp"
#include "content/fields.hpp"

namespace orc {
namespace {
// Points the error at one array element, counted from 0: key itemsData with i = 2 adds
// "/itemsData/2" to the path of the fields.
[[noreturn]] void FailAt(const Fields& f, std::string_view key, std::size_t i, const std::string& what) {
    throw ContentError(f.File(), f.Path() + "/" + std::string(key) + "/" + std::to_string(i), what);
}

// The kind of the Item on the root of the named template, from the scene file that holds it.
ItemName TemplateItemKind(const Fields& f, std::size_t i, const std::string& templateName) {
    const Content* content = f.Scope().content;
    if (content) {
        for (const Content::Document& doc : content->SceneFiles()) {
            auto templates = doc.json.find("templates");
            if (templates == doc.json.end() || !templates->is_object()) continue;
            auto t = templates->find(templateName);
            // The first scene file holding the name decides: it yields a kind or fails below, and
            // later files are not searched.
            if (t == templates->end()) continue;
            auto comps = t->find("components");
            if (t->is_object() && comps != t->end() && comps->is_array()) {
                for (const auto& c : *comps) {
                    if (!c.is_object() || c.value("type", "") != "Item") continue;
                    // An absent itemName reads as empty text, which matches no kind. Such an Item,
                    // or one of kind None, is passed over and the next component is tried.
                    auto kind = ItemNameFromString(c.value("itemName", ""));
                    if (kind && *kind != ItemName::None) return *kind;
                }
            }
            FailAt(f, "itemsData", i,
                   "expected a template with an Item component of a known kind on its root, '" + templateName +
                       "' in " + doc.file + " has none");
        }
    }
    FailAt(f, "itemsData", i,
           "expected the name of a template of a scene file, found '" + templateName + "', which names none");
}
}  // namespace

ItemSo ItemSo::FromContent(const Fields& f) {
    ItemSo so;
    std::vector<std::string> names = f.Strings("itemsData");
    so.itemsSprites = f.Strings("itemsSprites");
    so.itemsPrices = f.Ints("itemsPrices");
    // Lengths are compared before the loop, which indexes itemsPrices with positions in names.
    if (so.itemsSprites.size() != names.size())
        f.Fail("itemsSprites", "one icon per entry of itemsData (" + std::to_string(names.size()) + ")");
    if (so.itemsPrices.size() != names.size())
        f.Fail("itemsPrices", "one price per entry of itemsData (" + std::to_string(names.size()) + ")");
    for (std::size_t i = 0; i < names.size(); ++i) {
        ItemName kind = TemplateItemKind(f, i, names[i]);
        // A lookup by kind finds the first entry; a second one of a kind could never be used.
        for (const ItemTemplate& earlier : so.itemsData) {
            if (earlier.itemName == kind)
                FailAt(f, "itemsData", i, "expected one entry per item kind, found a second " + std::string(ToString(kind)));
        }
        // Both bounds are allowed, so an item may cost 0.
        if (so.itemsPrices[i] < 0 || so.itemsPrices[i] > ContentRange::kMostPrice)
            FailAt(f, "itemsPrices", i, "expected a price from 0 to 1e+09, found " + std::to_string(so.itemsPrices[i]));
        so.itemsData.push_back({names[i], kind});
    }
    return so;
}

int ItemSo::IndexOf(ItemName itemName) const {
    for (std::size_t i = 0; i < itemsData.size(); ++i) {
        if (itemsData[i].itemName == itemName) return static_cast<int>(i);
    }
    return -1;
}

int ItemSo::GetPriceByName(ItemName itemName) const {
    int i = IndexOf(itemName);
    // The -1 of a missing kind must be caught before the cast to an unsigned index. The size test
    // covers a catalogue filled by other means than FromContent, as the arrays are public.
    return i < 0 || static_cast<std::size_t>(i) >= itemsPrices.size() ? 0 : itemsPrices[static_cast<std::size_t>(i)];
}

}  // namespace orc
