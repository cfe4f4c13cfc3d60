// Whole games played by the real binary from a script, checked on the trace.
#include <gtest/gtest.h>

#include "tests/play/PlayRun.h"

namespace play_test {
namespace {

// Presses Play, then hires the CV that comes with the first day end.
const std::string kPlayAndHire = "at 0 press play\nat day 1 press cv-accept\n";

std::vector<int> daysOf(const std::vector<json>& records) {
    std::vector<int> out;
    for (const json& r : records) out.push_back(r["day"].get<int>());
    return out;
}

// The day_end record of the n-th settlement (from 1), or null.
json dayEnd(const RunResult& r, int n) {
    const std::vector<json> ends = r.Events("day_end");
    return n >= 1 && n <= static_cast<int>(ends.size()) ? ends[static_cast<std::size_t>(n - 1)]
                                                        : json();
}

class ScenarioTest : public ::testing::Test {
protected:
    // A scripted run at the coarse step the rules allow (money ticks after a
    // second, days of two seconds).
    RunResult Play(const std::string& script, std::vector<std::string> stop, int seed = 1) {
        std::vector<std::string> args = {"--seed",   std::to_string(seed),       "--dt", "0.05",
                                         "--script", dir.Script(script).string()};
        args.insert(args.end(), stop.begin(), stop.end());
        return dir.Run(args);
    }

    PlayDir dir;
};

struct CvCase {
    const char* name;
    int daysBeforeFirst;
    int nextDays;  // MinDaysForNextCV = MaxDaysForNextCV
    std::string script;
    std::vector<int> cvDays;  // the day ends that bring a CV
    // The office's one desk is taken on day 1 and the office grows at the
    // settlement of day 2, its new desks placed a moment later.
    bool growsOnDay2 = false;
};

class CvScheduleTest : public ScenarioTest, public ::testing::WithParamInterface<CvCase> {};

TEST_P(CvScheduleTest, CvsArriveOnTheCountedDays) {
    const CvCase& c = GetParam();
    dir.Set("employee_cv_generation_stats.json", {{"DaysBeforeFirstCV", c.daysBeforeFirst},
                                                  {"MinDaysForNextCV", c.nextDays},
                                                  {"MaxDaysForNextCV", c.nextDays}});
    if (c.growsOnDay2) {
        dir.Set("employee_stats.json", {{"MoneyGenerated", 100}});
        dir.Set("office_stats.json", {{"officeExpansionPrices", {0, 0, 0, 10, 9999}},
                                      {"officeExpansionMoneyTarget", {0, 0, 0, 100, 99999}},
                                      {"officeDailyCost", {0, 0, 10, 25, 60}}});
    }
    const RunResult r = Play(c.script, {"--days", "7"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<json> cvs = r.Events("cv");
    EXPECT_EQ(daysOf(cvs), c.cvDays);
    if (c.growsOnDay2) {
        const std::vector<json> grown = r.Events("expansion");
        ASSERT_EQ(grown.size(), 1u);
        EXPECT_EQ(grown[0]["day"], 2);
    }
    // A CV comes inside the day event, before that day's settlement begins.
    for (const json& cv : cvs) {
        const json end = dayEnd(r, cv["day"].get<int>());
        ASSERT_TRUE(end.is_object());
        EXPECT_EQ(cv["frame"], end["frame"]) << cv.dump();
        const int at = r.IndexOf("cv", {{"day", cv["day"]}});
        const int settled = r.IndexOf("money", {{"reason", "daily_cost"}, {"day", cv["day"]}});
        ASSERT_GE(settled, 0);
        EXPECT_LT(at, settled) << cv.dump();
    }
    // Every answer is written, in the frame of its press, after any hire it makes.
    int answers = 0;
    for (std::size_t i = 0; i < r.trace.size(); ++i) {
        const json& press = r.trace[i];
        if (press["event"] != "press") continue;
        const std::string button = press["button"];
        if (button != "cv-accept" && button != "cv-reject") continue;
        const int answer = r.IndexOf("cv_answer", json::object(), static_cast<int>(i));
        ASSERT_GE(answer, 0) << button;
        EXPECT_EQ(r.trace[answer]["accepted"], button == "cv-accept");
        EXPECT_EQ(r.trace[answer]["frame"].get<int>(), press["frame"].get<int>() + 1);
        const int hire = r.IndexOf("hire", json::object(), static_cast<int>(i));
        if (button == "cv-accept") {
            EXPECT_TRUE(hire >= 0 && hire < answer);
        }
        ++answers;
    }
    EXPECT_EQ(r.Events("cv_answer").size(), static_cast<std::size_t>(answers));
    ExpectLedgerConsistent(r, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Days, CvScheduleTest,
    ::testing::Values(
        CvCase{"NoWait", 0, 1, "at 0 press play\n", {1}},
        CvCase{"ThirdDay", 3, 1, "at 0 press play\n", {3}},
        // The countdown to the next CV starts at the answer.
        CvCase{"RejectedAtOnce", 1, 2, "at 0 press play\nat day 1 press cv-reject\n", {1, 3}},
        CvCase{"RejectedLate", 1, 2, "at 0 press play\nat day 4 press cv-reject\n", {1, 6}},
        // The office's only desk is taken: no day counts any more.
        CvCase{"NoFreeDesk", 1, 1, kPlayAndHire, {1}},
        // The day the office grows does not count: the schedule looked before
        // the settlement, at the office it had then, full.
        CvCase{"FullOnTheDayItGrows", 1, 1, kPlayAndHire, {1, 3}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScenarioTest, HireIsChargedIntoDebtAndCountsFromTheNextSettlement) {
    dir.Set("game_stats.json", {{"InitialMoney", 3}});
    dir.Set("office_stats.json", {{"officeDailyCost", {0}}});
    // A candidate of happiness 0.5 costs 0.5 x 100 = 50.
    dir.Set("employee_stats.json",
            {{"minInitialHappiness", 0.5}, {"maxInitialHappiness", 0.5}, {"moneyFactor", 100.0}});
    const RunResult r = Play(kPlayAndHire, {"--days", "2"});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<json> cvs = r.Events("cv");
    ASSERT_EQ(cvs.size(), 1u);
    EXPECT_EQ(cvs[0]["cost"], 50);
    const int hireMoney = r.IndexOf("money", {{"reason", "hire"}});
    ASSERT_GE(hireMoney, 0);
    EXPECT_EQ(r.trace[hireMoney]["delta"], -50);
    EXPECT_EQ(r.trace[hireMoney]["balance"], -47);
    const int hire = r.IndexOf("hire");
    ASSERT_GT(hire, hireMoney);
    EXPECT_EQ(r.trace[hire]["employee"], 1);
    EXPECT_EQ(r.trace[hire]["desk"], 0);
    EXPECT_EQ(r.trace[hire]["cost"], 50);

    // The first settlement came before the hire; the second begins in debt.
    EXPECT_EQ(dayEnd(r, 1)["negative_days"], 0);
    EXPECT_LT(dayEnd(r, 2)["money_before"].get<int>(), 0);
    EXPECT_EQ(dayEnd(r, 2)["negative_days"], 1);
    ExpectLedgerConsistent(r, 3);
}

struct LoseCase {
    const char* name;
    int initialMoney;
    int maxNegativeDays;
    std::vector<int> negativeDays;  // after each settlement; the last one loses
};

class LoseTest : public ScenarioTest, public ::testing::WithParamInterface<LoseCase> {};

TEST_P(LoseTest, LostOnTheSettlementAfterTheLimitWithItsDailyCost) {
    const LoseCase& c = GetParam();
    dir.Set("game_stats.json",
            {{"InitialMoney", c.initialMoney}, {"MaxDaysWithNegativeMoney", c.maxNegativeDays}});
    const RunResult r = Play("at 0 press play\n", {"--until-game-over", "--seconds", "60"});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<json> ends = r.Events("day_end");
    const int loseDay = static_cast<int>(c.negativeDays.size());
    ASSERT_EQ(ends.size(), c.negativeDays.size()) << "no settlement may follow the lose";
    for (int i = 0; i < loseDay; ++i) {
        const json& e = ends[static_cast<std::size_t>(i)];
        EXPECT_EQ(e["negative_days"], c.negativeDays[static_cast<std::size_t>(i)]) << e.dump();
        EXPECT_EQ(e["lost"], i + 1 == loseDay) << e.dump();
        EXPECT_EQ(e["daily_cost"], 10) << e.dump();
    }
    const std::vector<json> loses = r.Events("lose");
    ASSERT_EQ(loses.size(), 1u);
    EXPECT_EQ(loses[0]["days"], loseDay);
    // The losing settlement still charges the day.
    const int lose = r.IndexOf("lose");
    const int charge = r.IndexOf("money", {{"reason", "daily_cost"}}, lose);
    ASSERT_GT(charge, lose);
    EXPECT_EQ(r.trace[charge]["delta"], -10);
    EXPECT_EQ(r.trace[charge]["day"], loseDay);
    EXPECT_EQ(r.trace[charge]["frame"], loses[0]["frame"]);
    EXPECT_GE(r.IndexOf("store", {{"key", "_best"}, {"value", loseDay}}), lose);
    ExpectLedgerConsistent(r, c.initialMoney);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LoseTest,
    ::testing::Values(LoseCase{"InDebtFromTheStart", -5, 2, {1, 2, 3}},
                      // The settlement that first makes the money negative does not count.
                      LoseCase{"ZeroIsNotNegative", 0, 2, {0, 1, 2, 3}},
                      LoseCase{"LimitOne", -5, 1, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExpansionCase {
    const char* name;
    int initialMoney;
    int price;  // of size 3; its target is 100
    bool expands;
    int dailyCost;
    int moneyAfter;
    int nextNegativeDays;  // the count after the second settlement
};

class ExpansionTest : public ScenarioTest, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(ExpansionTest, GrowsAtTheTargetAndChargesTheNewSize) {
    const ExpansionCase& c = GetParam();
    dir.Set("game_stats.json", {{"InitialMoney", c.initialMoney}});
    dir.Set("office_stats.json", {{"officeExpansionPrices", {0, 0, 0, c.price, 9999}},
                                  {"officeExpansionMoneyTarget", {0, 0, 0, 100, 99999}},
                                  {"officeDailyCost", {0, 0, 10, 25, 60}}});
    const RunResult r = Play("at 0 press play\n", {"--days", "2"});
    ASSERT_EQ(r.status, 0) << r.err;

    const json first = dayEnd(r, 1);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["money_before"], c.initialMoney);
    EXPECT_EQ(first["expanded"], c.expands);
    EXPECT_EQ(first["size"], c.expands ? 3 : 2);
    EXPECT_EQ(first["price"], c.expands ? c.price : 0);
    EXPECT_EQ(first["daily_cost"], c.dailyCost);
    EXPECT_EQ(first["money_after"], c.moneyAfter);
    EXPECT_EQ(first["negative_days"], 0);
    EXPECT_EQ(dayEnd(r, 2)["negative_days"], c.nextNegativeDays);
    EXPECT_EQ(dayEnd(r, 2)["expanded"], false) << "one step at most, and only from the target";

    const std::vector<json> grown = r.Events("expansion");
    ASSERT_EQ(grown.size(), c.expands ? 1u : 0u);
    if (c.expands) {
        EXPECT_EQ(grown[0]["size"], 3);
        EXPECT_EQ(grown[0]["price"], c.price);
        // The price goes before the daily cost, which is read at the new size.
        const int paid = r.IndexOf("money", {{"reason", "expansion"}});
        const int charged = r.IndexOf("money", {{"reason", "daily_cost"}});
        ASSERT_GE(paid, 0);
        EXPECT_LT(paid, charged);
        EXPECT_EQ(r.trace[paid]["delta"], -c.price);
        EXPECT_EQ(r.trace[paid]["frame"], first["frame"]);
    }
    ExpectLedgerConsistent(r, c.initialMoney);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ExpansionTest,
    ::testing::Values(ExpansionCase{"ExactlyTheTarget", 100, 40, true, 25, 35, 0},
                      ExpansionCase{"OneShort", 99, 40, false, 10, 89, 0},
                      // Charged in full: the debt counts from the next settlement.
                      ExpansionCase{"PriceAboveTheMoney", 100, 150, true, 25, -75, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    double happiness;  // the hired CV's
    const char* button;
    double afterAnswer;
    const char* nextState;
    double afterSwitch;
};

class RequestAnswerTest : public ScenarioTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RequestAnswerTest, AnswerMovesHappiness) {
    const AnswerCase& c = GetParam();
    dir.Set("employee_stats.json",
            {{"minInitialHappiness", c.happiness}, {"maxInitialHappiness", c.happiness}});
    // The request shows three seconds after the hire and waits three more.
    const RunResult r =
        Play(kPlayAndHire + "at 6.5 press employee 1 " + c.button + "\n", {"--seconds", "9"});
    ASSERT_EQ(r.status, 0) << r.err;

    const int request = r.IndexOf("request", {{"employee", 1}});
    ASSERT_GE(request, 0);
    EXPECT_EQ(r.trace[request]["kind"], "pay_raise");
    const int answer = r.IndexOf("request_answer", {{"employee", 1}});
    ASSERT_GT(answer, request);
    const bool accepted = std::string(c.button) == "request-accept";
    EXPECT_EQ(r.trace[answer]["accepted"], accepted);
    EXPECT_NEAR(r.trace[answer]["happiness"].get<double>(), c.afterAnswer, 1e-5);
    const int next = r.IndexOf("state", {{"employee", 1}, {"from", "Requesting"}}, request);
    ASSERT_GE(next, 0);
    EXPECT_EQ(r.trace[next]["to"], c.nextState);
    EXPECT_NEAR(r.trace[next]["happiness"].get<double>(), c.afterSwitch, 1e-5);

    const int raise = r.IndexOf("money", {{"reason", "pay_raise"}});
    if (accepted) {
        ASSERT_GE(raise, 0);
        EXPECT_EQ(r.trace[raise]["frame"], r.trace[answer]["frame"]);
        EXPECT_EQ(r.trace[raise]["delta"], -r.trace[request]["value"].get<int>());
    } else {
        EXPECT_EQ(raise, -1);
    }
    ExpectLedgerConsistent(r, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RequestAnswerTest,
    ::testing::Values(
        // A refusal costs at the tap and again when the state moves on.
        AnswerCase{"DeclinedTwice", 0.9, "request-decline", 0.5, "Working", 0.1},
        // Not enough left after the second cost: both decisions charge it.
        AnswerCase{"DeclinedIntoRage", 0.7, "request-decline", 0.3, "Leaving", -0.5},
        AnswerCase{"AcceptedIsClamped", 0.9, "request-accept", 1.0, "Working", 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

class HolidayTest : public ScenarioTest, public ::testing::WithParamInterface<int> {};

TEST_P(HolidayTest, AwayForExactlyTheDaysAsked) {
    const int days = GetParam();
    dir.Set("employee_stats.json", {{"payRaiseProbability", 0.0}, {"HolidayTime", days}});
    const RunResult r = Play(kPlayAndHire + "at 6.5 press employee 1 request-accept\n",
                             {"--days", std::to_string(days + 5)});
    ASSERT_EQ(r.status, 0) << r.err;

    const int request = r.IndexOf("request", {{"employee", 1}});
    ASSERT_GE(request, 0);
    EXPECT_EQ(r.trace[request]["kind"], "holidays");
    EXPECT_EQ(r.trace[request]["value"], days);
    const int away = r.IndexOf("holiday", {{"employee", 1}});
    ASSERT_GT(away, request);
    EXPECT_EQ(r.trace[away]["days"], days);
    const int back = r.IndexOf("holiday_end", {{"employee", 1}});
    ASSERT_GT(back, away);
    EXPECT_EQ(r.Events("holiday_end").size(), 1u);
    // Back during the N-th day event after leaving, not one earlier or later.
    int endsBetween = 0;
    for (int i = away; i < back; ++i) endsBetween += r.trace[i]["event"] == "day_end";
    EXPECT_EQ(endsBetween, days);
    const json nth = dayEnd(r, r.trace[away]["day"].get<int>() + days);
    EXPECT_EQ(r.trace[back]["frame"], nth["frame"]);
    // Nothing is earnt while away.
    for (int i = away; i < back; ++i) EXPECT_NE(r.trace[i].value("reason", ""), "earning");
    ExpectLedgerConsistent(r, 50);
}

INSTANTIATE_TEST_SUITE_P(Lengths, HolidayTest, ::testing::Values(1, 3));

TEST_F(ScenarioTest, FiredSmasherFreesItsDeskForTheNextHireAtOnce) {
    // Four desks; the employee rages the first time its request runs out;
    // the second CV waits on screen meanwhile.
    dir.Set("game_stats.json", {{"OfficeInitialSize", 3}});
    dir.Set("employee_stats.json", {{"minInitialHappiness", 0.3}, {"maxInitialHappiness", 0.3}});
    const std::string script = kPlayAndHire +
                               "at 10 press employee 1 fire\n"
                               "at 10.1 press cv-accept\n";
    // Whether a rage smashes or leaves by the window is a draw: look for a
    // seed that smashes (four in ten do).
    RunResult r;
    int seed = 1;
    for (; seed <= 40; ++seed) {
        r = Play(script, {"--seconds", "12"}, seed);
        if (r.status == 0) break;
        ASSERT_EQ(r.status, 2) << r.err;
        // The window path shows no fire button.
        ASSERT_GE(r.IndexOf("rage", {{"employee", 1}, {"path", "window"}}), 0) << "seed " << seed;
    }
    ASSERT_EQ(r.status, 0) << "no seed in 1..40 smashed";
    SCOPED_TRACE("seed " + std::to_string(seed));

    const int rage = r.IndexOf("rage");
    ASSERT_GE(rage, 0);
    EXPECT_EQ(r.trace[rage]["employee"], 1);
    EXPECT_EQ(r.trace[rage]["path"], "smash");
    const int fired = r.IndexOf("fired", {{"employee", 1}});
    ASSERT_GT(fired, rage);
    // Smashing costs every second until the firing, not after.
    EXPECT_GE(r.IndexOf("money", {{"reason", "rage"}}, rage), rage);
    EXPECT_EQ(r.IndexOf("money", {{"reason", "rage"}}, fired), -1);

    const std::vector<json> hires = r.Events("hire");
    ASSERT_EQ(hires.size(), 2u);
    EXPECT_EQ(hires[0]["desk"], 0);
    EXPECT_EQ(hires[1]["employee"], 2);
    EXPECT_EQ(hires[1]["desk"], 0) << "the freed desk comes before the free ones placed after it";
    // ... while the fired employee is still on its way out.
    const int second = r.IndexOf("hire", {{"employee", 2}});
    const int removed = r.IndexOf("removed", {{"employee", 1}});
    EXPECT_TRUE(removed == -1 || removed > second);
    ExpectLedgerConsistent(r, 50);
}

// Plays until the game is lost on the second settlement (in debt from the start).
class GameOverTest : public ScenarioTest {
protected:
    void SetUp() override {
        dir.Set("game_stats.json", {{"InitialMoney", -5}, {"MaxDaysWithNegativeMoney", 1}});
    }
    // The advert that covers the game-over screen is closed at 5 s.
    const std::string kLoseAndCloseAdvert = "at 0 press play\nat 5 press advert-close\n";
};

TEST_F(GameOverTest, ShareOpensTheMicroblogAddressWithTheResult) {
    const RunResult r =
        Play(kLoseAndCloseAdvert + "at 5.5 press gameover-share\n", {"--seconds", "6.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const int lose = r.IndexOf("lose");
    ASSERT_GE(lose, 0);
    EXPECT_LT(r.IndexOf("advert", {{"action", "shown"}}),
              r.IndexOf("advert", {{"action", "closed"}}));

    const std::vector<json> opened = r.Events("open_url");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_GT(r.IndexOf("open_url"), lose);
    const std::string url = opened[0]["url"];
    const std::string prefix = "https://micro.example.test/intent/tweet?text=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
    const std::string query = url.substr(prefix.size());
    EXPECT_EQ(query.find_first_of(" \n#:/?&"), std::string::npos) << query;
    EXPECT_EQ(
        UnescapeQuery(query),
        "I have reached the level 2 in 2 days. Can you beat me? \n\nGet the Game:\n"
        "https://store.example.test/deskbound #marketvane #game #forgedinember #brickwhistle");
}

struct AdvertCase {
    const char* name;
    bool failLoads;
    std::string script;
    std::vector<std::string> stop;
    std::vector<std::string> actions;  // of the advert records, in order
};

class AdvertTraceTest : public GameOverTest, public ::testing::WithParamInterface<AdvertCase> {};

TEST_P(AdvertTraceTest, TheServiceIsWrittenAsItGoes) {
    const AdvertCase& c = GetParam();
    dir.Set("settings.json", {{"advertFailLoads", c.failLoads}});
    const RunResult r = Play(c.script, c.stop);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> actions;
    for (const json& a : r.Events("advert")) actions.push_back(a["action"]);
    EXPECT_EQ(actions, c.actions);
    // The advert goes up in the losing frame, so a run stopped there has it.
    const int lose = r.IndexOf("lose");
    ASSERT_GE(lose, 0);
    const int shown = r.IndexOf("advert", {{"action", "shown"}});
    if (!c.failLoads) {
        ASSERT_GT(shown, lose);
        EXPECT_EQ(r.trace[shown]["frame"], r.trace[lose]["frame"]);
    } else {
        EXPECT_EQ(shown, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AdvertTraceTest,
    ::testing::Values(AdvertCase{"StoppedAtTheLoss",
                                 false,
                                 "at 0 press play\n",
                                 {"--until-game-over"},
                                 {"requested", "loaded", "shown", "requested"}},
                      AdvertCase{"ClosedAfterTheNextLoaded",
                                 false,
                                 "at 0 press play\nat 5 press advert-close\n",
                                 {"--seconds", "6"},
                                 {"requested", "loaded", "shown", "requested", "loaded", "closed"}},
                      AdvertCase{"NothingFills",
                                 true,
                                 "at 0 press play\n",
                                 {"--seconds", "6"},
                                 {"requested", "failed", "requested", "failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, BestResultIsStoredAndShownByTheMenu) {
    auto bestLabel = [](const RunResult& run) {
        const json summary = json::parse(run.out, nullptr, /*allow_exceptions=*/false);
        EXPECT_EQ(summary.value("scene", -1), 0) << run.out;
        for (const json& label : summary.value("labels", json::array())) {
            const std::string text = label.value("text", "");
            if (text.rfind("Best", 0) == 0) return text;
        }
        return std::string("(no best-result label)");
    };
    // Lost on the third settlement, at about 6 s; back to the menu.
    dir.Set("game_stats.json", {{"MaxDaysWithNegativeMoney", 2}});
    const RunResult longer =
        Play("at 0 press play\nat 7 press advert-close\nat 7.5 press gameover-menu\n",
             {"--seconds", "8.5", "--summary"});
    ASSERT_EQ(longer.status, 0) << longer.err;
    EXPECT_GT(longer.IndexOf("store", {{"key", "_best"}, {"value", 3}}), longer.IndexOf("lose"));
    EXPECT_EQ(bestLabel(longer), "Best - 3 days");

    // A later, shorter game replaces the stored result, and a new process reads it.
    dir.Set("game_stats.json", {{"MaxDaysWithNegativeMoney", 1}});
    const RunResult shorter =
        Play(kLoseAndCloseAdvert + "at 5.5 press gameover-menu\n", {"--seconds", "6.5"});
    ASSERT_EQ(shorter.status, 0) << shorter.err;
    EXPECT_GE(shorter.IndexOf("store", {{"key", "_best"}, {"value", 2}}), 0);
    const RunResult menu = dir.Run({"--seconds", "0.5", "--summary"});
    ASSERT_EQ(menu.status, 0) << menu.err;
    EXPECT_EQ(bestLabel(menu), "Best - 2 days");
}

// The game-over card as the summary has it: the account of what happened
// and the run's figures.
std::pair<std::string, std::string> Account(const RunResult& run) {
    const json summary = json::parse(run.out, nullptr, /*allow_exceptions=*/false);
    std::string account, figures;
    for (const json& label : summary.value("labels", json::array())) {
        const std::string name = label.value("name", "");
        if (name == "HUD/GameOver/Card/Account") account = label.value("text", "");
        if (name == "HUD/GameOver/Card/Figures") figures = label.value("text", "");
    }
    return {account, figures};
}

// A game lost with nobody hired and one lost with staff are told apart, each
// from its own figures.
TEST_F(GameOverTest, TheCardTellsAGameWithoutHiresFromOneWithStaff) {
    const RunResult alone = Play("at 0 press play\n", {"--until-game-over", "--summary"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    dir.Set("game_stats.json", {{"InitialMoney", 40}, {"MaxDaysWithNegativeMoney", 1}});
    dir.Set("employee_stats.json", {{"MoneyGenerated", 1}});
    const RunResult staffed = Play(kPlayAndHire, {"--until-game-over", "--summary"});
    ASSERT_EQ(staffed.status, 0) << staffed.err;
    ASSERT_FALSE(staffed.Events("hire").empty());
    const auto [aloneAccount, aloneFigures] = Account(alone);
    const auto [staffedAccount, staffedFigures] = Account(staffed);
    EXPECT_EQ(aloneAccount,
              "Nobody was ever hired, so nothing earned the $ 10 a day the office costs.");
    EXPECT_EQ(aloneFigures.rfind("2 days · 0 hired · peak $ -5 · office level 2, 1 desk", 0), 0u)
        << aloneFigures;
    EXPECT_NE(staffedAccount, aloneAccount);
    EXPECT_NE(staffedAccount.find("The daily cost ($ 10) outgrew the earnings ($ "),
              std::string::npos)
        << staffedAccount;
    EXPECT_NE(staffedFigures.find("1 hired · peak $ 40"), std::string::npos) << staffedFigures;
}

// The first game's hints hold the game for whoever reads them: a script must
// take each away ("hint") or it stops, saying why; an automatic player taps
// them away. Without --hints neither ever meets one.
TEST_F(ScenarioTest, HintsHoldTheGameUntilPressedAwayAndOnlyWhenAskedFor) {
    const std::string hireAfterTheHint =
        "at 0 press play\nat day 1 press hint\nat day 1 press cv-accept\n";
    const RunResult read = Play(hireAfterTheHint, {"--seconds", "4", "--hints"});
    ASSERT_EQ(read.status, 0) << read.err;
    const int hint = read.IndexOf("press", {{"button", "hint"}});
    ASSERT_GE(hint, 0);
    EXPECT_LT(hint, read.IndexOf("hire"));
    // Without a hint to take away, the same script cannot press it.
    const RunResult plain = Play(hireAfterTheHint, {"--seconds", "4"});
    EXPECT_EQ(plain.status, 2);
    EXPECT_NE(plain.err.find("button 'hint' is not visible"), std::string::npos) << plain.err;
    // A script that never takes the hint away finds what it would press
    // covered, and says so; it does not wait for ever. (A new player again:
    // the first run's player has seen the hint.)
    std::filesystem::remove_all(dir.storeDir());
    const RunResult stuck =
        Play("at 0 press play\nat 3.5 press cv-reject\n", {"--seconds", "6", "--hints"});
    EXPECT_EQ(stuck.status, 2);
    EXPECT_NE(stuck.err.find(":2: button 'cv-reject' is not visible"), std::string::npos)
        << stuck.err;
    // Nor does a day that the hint's hold keeps from coming.
    std::filesystem::remove_all(dir.storeDir());
    const RunResult held =
        Play("at 0 press play\nat day 2 press cv-accept\n", {"--seconds", "9", "--hints"});
    EXPECT_EQ(held.status, 2);
    EXPECT_NE(held.err.find(":2: day 2 can never come: the game is paused"), std::string::npos)
        << held.err;

    const RunResult automatic =
        dir.Run({"--seed", "3", "--dt", "0.05", "--autoplay", "greedy", "--hints", "--days", "6"});
    ASSERT_EQ(automatic.status, 0) << automatic.err;
    EXPECT_GE(automatic.IndexOf("press", {{"button", "hint"}}), 0);
    EXPECT_EQ(automatic.Events("day_end").size(), 6u);
    const RunResult nobody = dir.Run({"--seconds", "5", "--hints"});
    EXPECT_EQ(nobody.status, 2);
    EXPECT_NE(nobody.err.find("--hints without a window needs --autoplay or --script"),
              std::string::npos);
}

}  // namespace
}  // namespace play_test
