// Content names of the cash components.
#include <string>

#include "cash/cash.hpp"
#include "cash/cash_collect.hpp"
#include "cash/cash_manager.hpp"
#include "content/component_registry.hpp"
#include "platform/engine.hpp"

namespace orc {
namespace {

void ReadCashManager(CashManager& m, const Fields& f) {
    m.cashTemplate = f.String("cashTemplate");
    World* w = f.Scope().world;
    // Content read without a world skips this check. CashManager::BuildPool tests the name again
    // before it copies the template.
    if (w && !w->HasTemplate(m.cashTemplate))
        f.Fail("cashTemplate", "the name of a template (a scene file's \"templates\"), found '" + m.cashTemplate + "'");
    m.simpleCashTemplate = f.String("simpleCashTemplate", "");
}

void ReadCashCollect(CashCollect& c, const Fields& f) {
    // Zero passes the range and is refused on its own below, because CashCollect::AddCash takes
    // startCashAmount / slots as one bundle's worth: 30 over 10 slots makes 3 a bundle.
    c.startCashAmount = f.FloatIn("startCashAmount", c.startCashAmount, 0.0f, ContentRange::kMostPrice,
                                  "the money of a full pile");
    if (c.startCashAmount == 0) f.Fail("startCashAmount", "the money of a full pile, above 0");
    c.cashes = f.Objects("cashes");
    if (c.cashes.empty()) f.Fail("cashes", "at least one bundle object");
}

}  // namespace

void RegisterCashComponents(ComponentRegistry& r) {
    // The lowest rank creates the manager ahead of the Default components, among them the bundles
    // and piles registered below.
    r.Add<CashManager>("CashManager", CreationRank::Registrations, ReadCashManager);
    r.Add<Cash>("Cash", CreationRank::Default);
    r.Add<CashCollect>("CashCollect", CreationRank::Default, ReadCashCollect);
}

}  // namespace orc
