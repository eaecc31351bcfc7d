// The shipped game played by the bot through the on-screen stick, for simulated minutes, on the
// navigation mesh. The bot never calls a station: whatever happens, the player's zones did it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>

#include "bot/bot.hpp"
#include "cash/cash_collect.hpp"
#include "core/game_manager.hpp"
#include "core/item.hpp"
#include "core/settings_keys.hpp"
#include "core/tutorial_steps.hpp"
#include "dining/dining_manager.hpp"
#include "dining/chair.hpp"
#include "dining/customer_fixture.hpp"
#include "dining/table.hpp"
#include "farm/farm_manager.hpp"
#include "farm/item_source.hpp"
#include "farm/worker.hpp"
#include "kitchen/item_maker.hpp"
#include "kitchen/kitchen_manager.hpp"
#include "platform/settings.hpp"
#include "player/player_controller.hpp"
#include "staff/unlock_npc.hpp"
#include "support/rewarded_videos.hpp"
#include "support/shipped_game.hpp"
#include "ui/tutorial_manager.hpp"
#include "ui/ui_manager.hpp"

using namespace orc;
using orc::test::DiningSetup;
using orc::test::DiningWorld;

namespace {

int Carried(ItemName kind) {
    const PlayerController* p = PlayerController::inst;
    if (!p) return 0;
    return static_cast<int>(
        std::count_if(p->PickedItems.begin(), p->PickedItems.end(), [kind](const Item* i) { return i && i->itemName == kind; }));
}

const PlayTally& Tally() { return GameManager::inst->tally; }

float Dist2D(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// With the first apple source and the apple-glass maker bought in the saves, the stick walks the
// player to the tree, where three apples arrive on its stack; then to the maker, where it drops
// them; and later it carries an apple glass away from the maker.
TEST(BotScenario, TheStickTakesApplesToTheMakerAndCarriesAGlassAway) {
    DiningSetup setup;
    setup.tablesPaid = {};
    setup.makersPaid = {1};
    setup.appleSourcesPaid = 1;
    setup.navMesh = true;
    DiningWorld dw(setup);
    World& w = dw.Build();
    Bot bot(w);
    ItemSource* tree = GameManager::FarmManager()->itemSources.at(0);
    ItemMaker* maker = GameManager::KitchenManager()->itemMakers.at(0);
    ASSERT_TRUE(tree->Unlocked);
    ASSERT_TRUE(maker->Unlocked);
    ASSERT_EQ(maker->itemName(), ItemName::AppleGlass);
    ASSERT_NE(tree->gameObject->Find("PickZone"), nullptr);
    const Vec3 treeZone = tree->gameObject->Find("PickZone")->Position();

    double threeApplesAt = -1, droppedAt = -1, glassAt = -1;
    int received = 0;
    int lastIngredients = maker->TotalPickedItems + (maker->Making ? 1 : 0);
    while (w.time.time < 300 && glassAt < 0) {
        const int applesBefore = Carried(ItemName::Apple);
        bot.Tick();
        w.Step();
        const Vec3 at = PlayerController::inst->gameObject->Position();
        if (threeApplesAt < 0 && Carried(ItemName::Apple) >= 3) {
            threeApplesAt = w.time.time;
            EXPECT_LT(Dist2D(at, treeZone), 3.0f) << "the apples came at the tree";
        }
        // An apple leaves the stack exactly when the maker takes one in (the bin is not used here).
        const int ingredients = maker->TotalPickedItems + (maker->Making ? 1 : 0);
        const int left = applesBefore - Carried(ItemName::Apple);
        if (left > 0) {
            EXPECT_EQ(ingredients - lastIngredients, left) << "at " << w.time.time << " s";
            received += left;
            if (threeApplesAt >= 0 && droppedAt < 0 && received >= 3) droppedAt = w.time.time;
        } else if (ingredients > lastIngredients) {
            ADD_FAILURE() << "the maker took an apple nobody dropped";
        }
        lastIngredients = ingredients;
        if (droppedAt >= 0 && Carried(ItemName::AppleGlass) > 0) glassAt = w.time.time;
    }
    ASSERT_GE(threeApplesAt, 0) << "three apples never arrived";
    ASSERT_GE(droppedAt, 0) << "the apples never reached the maker";
    ASSERT_GE(glassAt, 0) << "no apple glass was picked up";
    EXPECT_LT(threeApplesAt, droppedAt);
    EXPECT_LT(droppedAt, glassAt);
    EXPECT_GE(Tally().picked[static_cast<int>(ItemName::Apple)], 3);
    EXPECT_GE(Tally().made[static_cast<int>(ItemName::AppleGlass)], 1);
    EXPECT_GE(Tally().picked[static_cast<int>(ItemName::AppleGlass)], 1);
    EXPECT_GT(bot.GetStats().metresWalked, 10.0);
}

// The first table, maker and apple source bought and customers allowed: customers come, the
// stick-driven player serves them, they eat, pay and leave, and the player collects their cash.
// Once no more customers come and everyone has gone, every coin they paid is in the wallet.
TEST(BotScenario, CustomersServedThroughTheStickPayIntoTheWallet) {
    DiningSetup setup;
    setup.tablesPaid = {1};
    setup.spawnRegularly = true;
    setup.navMesh = true;
    DiningWorld dw(setup);
    LogCapture log;
    World& w = dw.Build();
    Bot bot(w);
    DiningManager& dm = dw.dining();
    const CashCollect* pile = nullptr;
    for (GameObject* root : w.Roots()) {
        if (!pile) pile = root->GetComponentInChildren<CashCollect>(true);
    }
    const float startPile = pile ? pile->CashAmount : 0.0f;
    int lowestWallet = UIManager::inst->Currency1();

    auto play = [&](double seconds) {
        const double end = w.time.time + seconds;
        while (w.time.time < end) {
            bot.Tick();
            w.Step();
            lowestWallet = std::min(lowestWallet, UIManager::inst->Currency1());
        }
    };
    play(240);
    EXPECT_GE(Tally().customersServed, 6);
    EXPECT_GT(Tally().cashEarned, 0);

    // No one else comes (a table the bot buys meanwhile would start another spawn cycle: it is
    // stopped each frame); the queue empties pair by pair, the ones at the tables finish and the
    // bot collects the rest. (A lone customer left in the queue waits for company that no longer
    // comes.)
    auto atTables = [&dw] {
        return dw.CountIn(CustomerWork::GoingOnTable) + dw.CountIn(CustomerWork::FoodWait) +
               dw.CountIn(CustomerWork::EatingWait) + dw.CountIn(CustomerWork::GoingBack);
    };
    bool allGone = dw.RunUntil(
        [&] {
            dm.CancelInvoke("SendCustomerInQueue");
            bot.Tick();
            return atTables() == 0 &&
                   std::none_of(dm.diningTables.begin(), dm.diningTables.end(), [](const Table* t) { return t && t->HaveCash(); });
        },
        600);
    ASSERT_TRUE(allGone) << atTables() << " customers still at tables";
    play(3);  // the last bundles land

    // A payment on screen lands as whole bundles of 10, so the wallet may get a little more.
    const double fromCustomers = Tally().cashCollected - startPile;
    EXPECT_GE(fromCustomers, static_cast<double>(Tally().cashEarned) - 0.01);
    EXPECT_LE(fromCustomers, static_cast<double>(Tally().cashEarned + 9 * Tally().customersServed) + 0.01);
    EXPECT_GE(lowestWallet, 0);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("A calculation fail"), std::string::npos) << line;
}

// A new game played for a few minutes, then paused: both launches' saves are the same bytes, so
// the restart rebuilt every station, stock, level and payment from the files, and the wallet and
// the tutorial step come back too.
TEST(BotScenario, APausedGameRestartsWhereItStopped) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    auto savePath = [&tw](const std::string& name) { return tw.DataDir() + "/" + name + ".Tovra"; };
    {
        Bot bot(w);
        for (int f = 0; f < 60 * 200; ++f) {
            bot.Tick();
            w.Step();
        }
    }
    w.SetApplicationPause(true);
    const int wallet = UIManager::inst->Currency1();
    const int step = TutorialManager::inst ? TutorialManager::inst->TutorialIndex : 0;
    ASSERT_GT(step, 5) << "the bot bought the first stations";
    int bought = 0;
    for (const ItemMaker* m : GameManager::KitchenManager()->itemMakers) bought += m->Unlocked ? 1 : 0;
    ASSERT_GE(bought, 1);
    std::map<std::string, std::vector<char>> saved;
    for (const char* name : {"FarmData", "KitchenData", "DiningData"}) {
        saved[name] = FileBytes(savePath(name));
        ASSERT_FALSE(saved[name].empty()) << name;
    }

    tw.Relaunch().Step();  // the wallet label and the tutorial take their values in the first frame
    EXPECT_EQ(UIManager::inst->Currency1(), wallet);
    ASSERT_NE(TutorialManager::inst, nullptr);
    EXPECT_EQ(TutorialManager::inst->TutorialIndex, step);
    int boughtAgain = 0;
    for (const ItemMaker* m : GameManager::KitchenManager()->itemMakers) boughtAgain += m->Unlocked ? 1 : 0;
    EXPECT_EQ(boughtAgain, bought);
    tw.world().SetApplicationPause(true);
    for (const auto& [name, bytes] : saved) EXPECT_EQ(FileBytes(savePath(name)), bytes) << name << " changed on the restart";
}

// A new game played for fifteen minutes: the bot pays into farm worker 1's hiring zone at
// tutorial step 15 like into any station's zone, the tutorial goes on past it, the worker hands
// ingredients in at the makers, and a restart restores the hired worker from the farm file.
TEST(BotScenario, TheBotHiresTheFirstFarmWorkerWhoThenSuppliesTheMakers) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    int handedIn = 0;
    {
        Bot bot(w);
        int carried = 0;
        for (int f = 0; f < 60 * 900; ++f) {
            bot.Tick();
            w.Step();
            FarmManager* farm = GameManager::FarmManager();
            Worker* worker = farm ? farm->GetWorkerByIndex(0) : nullptr;
            if (!worker) continue;
            if (worker->WorkState == WorkerState::Droping && worker->StockCount < carried) handedIn += carried - worker->StockCount;
            carried = worker->StockCount;
        }
    }
    FarmManager& farm = *GameManager::FarmManager();
    ASSERT_GE(farm.GetWorkerCount(), 1);
    EXPECT_EQ(farm.GetWorkerByIndex(0)->Id, 1);
    EXPECT_GT(TutorialManager::inst->TutorialIndex, 15);
    EXPECT_GE(handedIn, 10);
    const int hired = farm.GetWorkerCount();

    w.SetApplicationPause(true);
    tw.Relaunch().Step();
    FarmManager& again = *GameManager::FarmManager();
    ASSERT_EQ(again.GetWorkerCount(), hired);
    EXPECT_EQ(again.GetWorkerByIndex(0)->Id, 1);
    EXPECT_TRUE(again.Workers()->unlocks[0]->Unlocked);
    EXPECT_FALSE(again.Workers()->unlocks[0]->unlockTrig->ActiveSelf());
}

// A minute without the stick after the tutorial pauses the game; the bot, coming back to it,
// presses the pause panel's resume button and plays on.
TEST(BotScenario, APausedGameIsResumedAsAPersonWouldAndPlayGoesOn) {
    test::TestWorld tw;
    test::UseShippedGameAllBought(tw);
    World& w = tw.Build();
    w.RunFor(60.5);  // nobody at the stick
    ASSERT_TRUE(UIManager::IsGamePaused);
    Bot bot(w);
    bot.Tick();
    w.Step();
    EXPECT_FALSE(UIManager::IsGamePaused);
    EXPECT_EQ(w.time.timeScale, 1.0f);
    auto picked = [] {
        const auto& p = Tally().picked;
        return std::accumulate(p.begin(), p.end(), 0);
    };
    const int before = picked();
    EXPECT_TRUE(test::RunUntil(w, [&] { return bot.Tick(), picked() >= before + 3; }, 60));
    EXPECT_FALSE(UIManager::IsGamePaused);
}

// A new game played to the end of the tutorial through the screen alone: the bot stands in
// maker 1's level-up zone and buys its speed level 2 on the panel, presses the tutorial's upgrade
// and player-tab buttons, buys the player's capacity level 2, and later buys more levels of the
// player and the makers through the same panels.
TEST(BotScenario, TheBotFinishesTheTutorialThroughThePanels) {
    test::TestWorld tw;
    tw.UseShippedContent();
    World& w = tw.Build();
    Bot bot(w);
    ASSERT_TRUE(test::RunUntil(
        w, [&] { return bot.Tick(), TutorialManager::inst->TutorialIndex >= TutSteps::Finished; }, 3600))
        << "stuck at step " << TutorialManager::inst->TutorialIndex << " with " << UIManager::inst->Currency1();
    EXPECT_FALSE(TutorialManager::IsTutorialPlaying);
    const ItemMaker& maker1 = *GameManager::KitchenManager()->itemMakers.at(0);
    EXPECT_GE(maker1.SoData->speedLvl, 2);
    EXPECT_GE(Get(w.GetSettings(), Keys::PlayerCapLvl), 2);
    const int capBefore = Get(w.GetSettings(), Keys::PlayerCapLvl), speedBefore = Get(w.GetSettings(), Keys::PlayerSpeedLvl);
    int makerLevelsBefore = 0;
    for (const ItemMaker* m : GameManager::KitchenManager()->itemMakers)
        if (m->SoData) makerLevelsBefore += m->SoData->speedLvl + m->SoData->capLvl;
    test::RunUntil(w, [&] { return bot.Tick(), false; }, 900);
    int makerLevels = 0;
    for (const ItemMaker* m : GameManager::KitchenManager()->itemMakers)
        if (m->SoData) makerLevels += m->SoData->speedLvl + m->SoData->capLvl;
    EXPECT_GT(makerLevels + Get(w.GetSettings(), Keys::PlayerCapLvl) + Get(w.GetSettings(), Keys::PlayerSpeedLvl),
              makerLevelsBefore + capBefore + speedBefore)
        << "more levels bought after the tutorial";
}

// After the tutorial, with money in the wallet, the bot buys the bar's pieces and hires the
// supervisor through the stick; customers sit at the stools and the supervisor drops cash into the
// wallet; a restart finds the stools bought and the supervisor back.
TEST(BotScenario, TheBotBuysTheBarAndHiresTheSupervisorWhoDropsCash) {
    DiningSetup setup;
    setup.tablesPaid = {1, 2};
    setup.makersPaid = {1};
    setup.spawnRegularly = true;
    setup.navMesh = true;
    DiningWorld dw(setup);
    World& w = dw.Build();
    w.Step();
    TutorialManager::inst->TutorialIndex = TutSteps::Finished;
    UIManager::inst->UI_Map_Anim(true);  // as the tutorial's end brings the HUD's buttons back
    dw.dining().DoStartDinings();
    UIManager::inst->AddCurrency(12000, "Currency_1");  // enough for everything on offer before the supervisor
    {
        Bot bot(w);
        for (int f = 0; f < 60 * 600 && Tally().supervisorCash <= 0; ++f) {
            bot.Tick();
            w.Step();
        }
    }
    DiningManager& dm = dw.dining();
    ASSERT_NE(dm.GetSupervisor(), nullptr);
    EXPECT_GT(Tally().supervisorCash, 0);
    EXPECT_GT(Tally().customersSeatedAtBar, 0);
    ASSERT_NE(dm.diningBar, nullptr);
    std::vector<bool> bought;
    for (const Chair* c : dm.diningBar->chairs) bought.push_back(c->Unloked);
    EXPECT_TRUE(bought.front());

    w.SetApplicationPause(true);
    dw.tw.Relaunch().Step();
    DiningManager& again = *GameManager::DiningManager();
    ASSERT_NE(again.GetSupervisor(), nullptr);
    EXPECT_EQ(again.GetDiningData().supervisorSpeedLvl, 1);
    std::vector<bool> boughtAgain;
    for (const Chair* c : again.diningBar->chairs) boughtAgain.push_back(c->Unloked);
    EXPECT_EQ(boughtAgain, bought);
}

// A game where almost everything is bought: every level at the top but maker 1's speed (its next
// level is for a video) and the player's capacity (the same), table 4 and grape source 3 unpaid,
// money in the wallet. With a video service that pays out a few seconds after each request, the
// bot buys the two stations and every level left, the video ones through their buttons, and then
// has nothing left to aim at, while it goes on serving.
TEST(BotScenario, TheBotBuysWhatIsLeftIncludingVideoLevels) {
    test::TestWorld tw;
    tw.UseShippedContent();
    ShippedSaves saves = ShippedSaves::Read(tw.ContentDir());
    saves.BuyEverything();
    saves.HireEveryone();
    auto top = [](Array<std::int32_t>& levels) {
        for (std::int32_t& l : *levels) l = 5;
    };
    top(saves.farm.inventoryData.laboursSpeedLvl);
    top(saves.farm.inventoryData.laboursCapLvl);
    top(saves.kitchen.kitchenData.waitersSpeedLvl);
    top(saves.kitchen.kitchenData.waitersCapLvl);
    for (auto& m : *saves.kitchen.kitchenData.makersData) m->speedLvl = m->capLvl = 5;
    (*saves.kitchen.kitchenData.makersData)[0]->speedLvl = 2;  // level 3 is for a video
    (*saves.dining.diningData.tablesUnlockPrice)[3]->paidAmount = 0;
    (*(*saves.farm.inventoryData.inventPorts)[1]->unlockPrices)[2]->paidAmount = 0;
    ASSERT_EQ(saves.Write(tw.DataDir()), "");
    ASSERT_EQ(WriteTutorialDone(tw.DataDir()), "");
    {
        Settings settings(tw.DataDir() + "/settings.json");
        Set(settings, Keys::PlayerSpeedLvl, 5);
        Set(settings, Keys::PlayerCapLvl, 3);  // level 4 is for a video
        Set(settings, Keys::Currency_1, 4000.0f);
        ASSERT_TRUE(settings.Flush());
    }
    World& w = tw.Build();
    test::ScriptedVideos videos;
    Bot bot(w);
    double askedAt = -1;
    int answered = 0;
    const ItemMaker& maker1 = *GameManager::KitchenManager()->itemMakers.at(0);
    const Table& table4 = *GameManager::DiningManager()->diningTables.at(3);
    const ItemSource& grape3 = *GameManager::FarmManager()->itemSources.at(5);
    ASSERT_FALSE(table4.IsPaid());
    ASSERT_FALSE(grape3.IsPaid());
    auto allBought = [&] {
        return maker1.SoData->speedLvl == 5 && Get(w.GetSettings(), Keys::PlayerCapLvl) == 5 && table4.Unlocked &&
               grape3.Unlocked;
    };
    const bool done = test::RunUntil(
        w,
        [&] {
            bot.Tick();
            if (videos.requests > answered && askedAt < 0) askedAt = w.time.time;
            if (askedAt >= 0 && w.time.time - askedAt >= 5.0) {  // the video ran for 5 s
                EXPECT_TRUE(videos.Answer(true));
                ++answered;
                askedAt = -1;
            }
            return allBought();
        },
        1800);
    ASSERT_TRUE(done) << "maker 1 speed " << maker1.SoData->speedLvl << ", player capacity "
                      << Get(w.GetSettings(), Keys::PlayerCapLvl) << ", target " << bot.NextTarget().Describe();
    EXPECT_EQ(videos.requests, 2) << "one video per video level";
    EXPECT_EQ(answered, 2);
    const int served = Tally().customersServed;
    test::RunUntil(w, [&] { return bot.Tick(), false; }, 60);
    EXPECT_EQ(bot.NextTarget().kind, Bot::Target::Kind::None) << bot.NextTarget().Describe();
    EXPECT_FALSE(bot.WatchingVideo());
    EXPECT_GT(Tally().customersServed, served) << "the bot keeps earning with nothing left to buy";
}

// Without a video service a video level's button gives nothing: the bot sees that, leaves the
// level for later and saves for the next thing on offer instead of waiting at the button.
TEST(BotScenario, AVideoLevelWithoutVideosIsLeftForLater) {
    test::TestWorld tw;
    test::UseShippedGameAllBought(tw);
    {
        Settings settings(tw.DataDir() + "/settings.json");
        Set(settings, Keys::PlayerCapLvl, 3);  // level 4 is for a video
        ASSERT_TRUE(settings.Flush());
    }
    World& w = tw.Build();
    test::NoRewardedVideos noVideos;  // the shipped ads service set aside: no video can be had
    LogCapture log;
    Bot bot(w);
    std::vector<std::string> targets;
    test::RunUntil(
        w,
        [&] {
            bot.Tick();
            const std::string t = bot.NextTarget().Describe();
            if (targets.empty() || targets.back() != t) targets.push_back(t);
            return false;
        },
        20);
    // The first look comes before the panel shows its rows; the video level is the first choice then.
    const auto video = std::find(targets.begin(), targets.end(), "player capacity for a video");
    ASSERT_NE(video, targets.end());
    EXPECT_LE(video - targets.begin(), 1) << "a free level comes first";
    ASSERT_NE(video + 1, targets.end()) << "the bot moved on";
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "player capacity for a video"), 1);
    EXPECT_EQ(log.Count("no rewarded video ready=>"), 1) << "one try, then the level waits";
    EXPECT_FALSE(bot.WatchingVideo());
    EXPECT_EQ(Get(w.GetSettings(), Keys::PlayerCapLvl), 3);
}
