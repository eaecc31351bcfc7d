// Content names of the customers and the dining manager.
//
//   {"type": "DiningManager", "diningSo": "dining_data", "diningTables": ["DiningTables/Table1"],
//    "eatingController": "Customer", "eatingClips": ["EatGlass", "EatFruit", "EatBowl"],
//    "customerTemplates": ["Customer1"], "spawnP1": "./SpawnP1", "queuePoint": "./QueuePoint",
//    "firstCustSpawnPoint": "./FirstCustomer", "spawnP2": "./SpawnP2"}
#include <string>

#include "content/component_registry.hpp"
#include "content/content.hpp"
#include "content/walker_fields.hpp"
#include "dining/customer.hpp"
#include "dining/customer_anim.hpp"
#include "dining/dining_manager.hpp"
#include "dining/supervisor.hpp"
#include "dining/table.hpp"
#include "platform/engine.hpp"
#include "staff/staff_roster.hpp"

namespace orc {
namespace {

// Reads a number from 0 to kMostSpeed, a limit that also covers the spawn times given in seconds.
// The test is written as a negated comparison so that NaN, which fails every comparison, is
// refused as well.
float NonNegative(const Fields& f, std::string_view key, float def, const char* expected) {
    float v = f.Float(key, def);
    if (!(v >= 0) || v > ContentRange::kMostSpeed) f.Fail(key, expected);
    return v;
}

// The emoji and the count badge may be left out of the content; the bubble, its icon, the animator
// and both hand points are read as required parts.
void ReadCustomer(Customer& c, const Fields& f) {
    ReadWalkerParts(c, f, "customer");
    c.animator = f.Component<Animator>("animator");
    c.orderCanvas = f.Object("orderCanvas");
    c.dialogueIcon = f.Component<Image>("dialogueIcon");
    c.emojisIcon = f.OptionalComponent<Animator>("emojisIcon");
    c.qtyCircle = f.OptionalObject("qtyCircle");
    c.qtyTxt = f.OptionalComponent<Text>("qtyTxt");
    c.glassPoint = f.Object("glassPoint");
    c.bowlPoint = f.Object("bowlPoint");
    c.groundSpeed = NonNegative(f, "groundSpeed", c.groundSpeed, "a walking speed in metres per second, from 0 to 1000");
    // Quantities run from 1 to below it, and a customer's order is shown and carried item by item.
    c.maxOrderVal = f.IntIn("maxOrderVal", c.maxOrderVal, 2, ContentRange::kMostCapacity + 1, "a whole number");
}

void ReadCustomerAnim(CustomerAnim& a, const Fields& f) {
    a.anim = f.OptionalComponent<Animator>("anim");
    a.customer = f.OptionalComponent<Customer>("customer");
    // Awake makes the same search among the ancestors. Checking here turns a model without a
    // customer into a content error, where otherwise its events would go nowhere.
    if (!a.customer && !a.gameObject->GetComponentInParent<Customer>())
        f.Fail("customer", "a customer, or a model placed inside its customer");
}

// The dining supervisor: one member, which offers itself work (its own looks every 3 s), shows
// no camera and no panel row, has no level events and no share of the area's completion.
constexpr StaffKind kSupervisors{NpcType::Supervisor, "supervisor", /*assignCall*/ "", -1, -1,
                                 /*levelEvents*/ false, /*shownOnHire*/ false, /*rowsOnPanel*/ false, /*firstHireStep*/ -1,
                                 /*inProgress*/ false, /*reachedOnceHired*/ false, /*noLadderSpeed*/ 5, /*noLadderCap*/ 50};

// Unlike a customer, a supervisor may come without an animator, and its level-up points are
// optional as well.
void ReadSupervisor(Supervisor& s, const Fields& f) {
    ReadWalkerParts(s, f, "supervisor");
    s.animator = f.OptionalComponent<Animator>("animator");
    s.lvlupCamPoint = f.OptionalObject("lvlupCamPoint");
    s.lvlupVfxPoint = f.OptionalObject("lvlupVfxPoint");
    s.pickGap = f.Seconds("pickGap", s.pickGap, false);
}

void ReadDiningManager(DiningManager& m, const Fields& f) {
    Content* content = f.Scope().content;
    if (!content) f.Fail("diningSo", "a dining area built from a content folder");
    m.diningSo = content->Asset<DiningSo>(f.String("diningSo"), f);
    m.diningTables = f.Components<Table>("diningTables");
    m.diningBar = f.OptionalComponent<Table>("diningBar");
    m.minSpawnTime = NonNegative(f, "minSpawnTime", m.minSpawnTime, "seconds, 0 or more");
    m.maxSpawnTime = NonNegative(f, "maxSpawnTime", m.maxSpawnTime, "seconds, 0 or more");
    if (m.maxSpawnTime < m.minSpawnTime) f.Fail("maxSpawnTime", "seconds, at least minSpawnTime");
    // A cycle that reschedules itself at once would never let a frame end.
    if (!(m.maxSpawnTime > 0)) f.Fail("maxSpawnTime", "seconds, above 0");

    const AnimController* ctrl = f.Controller("eatingController");
    m.eatingClips.clear();
    for (const std::string& name : f.Strings("eatingClips")) {
        const AnimClip* clip = ctrl->Find(name);
        if (!clip) f.Fail("eatingClips", "clips of the controller '" + ctrl->name + "', found '" + name + "'");
        m.eatingClips.push_back(clip);
    }
    if (m.eatingClips.empty()) f.Fail("eatingClips", "at least one eating clip, by an item's eatClipVal");
    m.eatingDuration = f.Seconds("eatingDuration", m.eatingDuration, false);

    m.customerTemplates = f.Strings("customerTemplates");
    if (m.customerTemplates.empty()) f.Fail("customerTemplates", "at least one customer template");
    if (World* w = f.Scope().world) {
        for (const std::string& t : m.customerTemplates) {
            if (!w->HasTemplate(t))
                f.Fail("customerTemplates", "names of templates (a scene file's \"templates\"), found '" + t + "'");
        }
    }
    m.spawnP1 = f.Object("spawnP1");
    m.queuePoint = f.Object("queuePoint");
    m.customerOffset = f.Vector("customerOffset", m.customerOffset);
    m.maxInQueue = f.IntIn("maxInQueue", m.maxInQueue, 0, ContentRange::kMostCapacity, "a whole number");
    m.firstCustSpawnPoint = f.Object("firstCustSpawnPoint");
    m.spawnP2 = f.Object("spawnP2");
    m.customersToSpawn = f.IntIn("customersToSpawn", m.customersToSpawn, 0, ContentRange::kMostCapacity, "a whole number");
    // The supervisor is optional: a dining area without its zone hires none.
    if (f.Has("supervisorUnlock")) {
        DiningData& rec = m.diningSo.diningData;
        ReadStaffRoster(m.staff.Add(m, kSupervisors, StaffRecord::One(rec.supervisorUnlock, rec.supervisorSpeedLvl, rec.supervisorCapLvl)),
                        f, {"supervisorUnlock", "supervisorTemplate", "sprSpawnPoint", "", "supervisorLvlupSo", "diningSo"});
    }
}

}  // namespace

// The strings are the "type" names that content files use, so renaming one breaks the files that
// mention it. The dining manager alone has its own creation rank; the other three share the
// default.
void RegisterDiningComponents(ComponentRegistry& r) {
    r.Add<Customer>("Customer", CreationRank::Default, ReadCustomer);
    r.Add<CustomerAnim>("CustomerAnim", CreationRank::Default, ReadCustomerAnim);
    r.Add<DiningManager>("DiningManager", CreationRank::DiningManager, ReadDiningManager);
    r.Add<Supervisor>("Supervisor", CreationRank::Default, ReadSupervisor);
}

}  // namespace orc
