/*
 * Draws a candidate in a fixed order: special or made-up name, then happiness, then the cost
 * computed from that happiness. The shared random source decides the kind of name, the length of a
 * made-up one and the happiness. The pieces of a made-up name come from a separate generator
 * seeded with the tick count, so building it leaves the shared source untouched.
 */
#include "game/hiring/EmployeeCV.h"

#include <cctype>
#include <climits>
#include <cmath>

namespace game {
namespace {

constexpr std::array<std::string_view, 64> kSpecialNames = {
    "Stapler Steve",      "Memo Margaret",
    "Big Boss Barry",     "Coffee Carl",
    "Reply-All Rita",     "Spreadsheet Sam",
    "Deadline Doris",     "Printer Pete",
    "Mondays Molly",      "Post-it Polly",
    "Synergy Sid",        "Lunchbreak Lou",
    "Quarterly Quentin",  "Paperclip Penny",
    "Fax Machine Fred",   "Cubicle Cathy",
    "Watercooler Walt",   "Overtime Otto",
    "Binder Bertha",      "Dotty Deskworth",
    "Norbert Inbox",      "Mavis Minutes",
    "Gus Gantt",          "Kevin from Accounts",
    "Sheila from HR",     "The Intern",
    "Old Man Filing",     "Captain Keyboard",
    "Madame Agenda",      "Doug the Debugger",
    "Tina Timesheet",     "Larry Lanyard",
    "Bev Budget",         "Hank Headset",
    "Wendy Workflow",     "Percy Payroll",
    "Greta Gridlock",     "Milo Mousepad",
    "Ursula Upsell",      "Chad Standup",
    "Brenda Backlog",     "Clive Clipboard",
    "Fiona Forecast",     "Rodney Rollover",
    "Ivy Invoice",        "Boris Bandwidth",
    "Olga Offsite",       "Nigel Nine-to-Five",
    "Tess Toner",         "Vince Voicemail",
    "Agatha Action-Item", "Mr. Cc",
    "Dana Dashboard",     "Sparky",
    "The Quiet One",      "Donut Dave",
    "Marge Margins",      "Ollie Onboarding",
    "Ruth Roadmap",       "Hugo Huddle",
    "Wanda Whiteboard",   "Stan Swivelchair",
    "Lottie Loop-Back",   "Gordon Grindstone",
};

// "l" stands twice on purpose: it comes up twice as often as the others.
constexpr std::array<std::string_view, 22> kConsonants = {
    "b", "c", "d", "f", "g", "h",  "j",  "k", "l", "m", "l",
    "n", "p", "q", "r", "s", "sh", "zh", "t", "v", "w", "x",
};

// "ae" is one piece but two letters, so names can have more letters than pieces.
constexpr std::array<std::string_view, 7> kVowels = {"a", "e", "i", "o", "u", "ae", "y"};

// The special name wins only strictly above this, so a draw of exactly 0.8 is made up.
constexpr float kSpecialNameThreshold = 0.8f;

// Next(N) supplies an index from 0 to N - 1, and N comes from the table's type, so changing a
// table's size needs no change here.
template <std::size_t N>
std::string_view Pick(engine::Random& random, const std::array<std::string_view, N>& table) {
    return table[static_cast<std::size_t>(random.Next(static_cast<int>(N)))];
}

// A happiness of 2.5 with a factor of 1.5 gives 3.75, which becomes a cost of 4.
int RoundedUpCost(float happiness, float moneyFactor) {
    const float cost = std::ceil(happiness * moneyFactor);
    // Converting a float beyond the int range is undefined; hold it to the range.
    if (std::isnan(cost)) return 0;
    // The bound is 2 to the power 31, which a float holds exactly; INT_MAX itself has no exact
    // float form, hence the literal and >=.
    if (cost >= 2147483648.0f) return INT_MAX;
    if (cost <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(cost);
}

}  // namespace

EmployeeCV::EmployeeCV(const EmployeeStats& stats, engine::Random& random,
                       std::uint64_t tickCountMs) {
    GetRandomEmployeeStats(stats, random, tickCountMs);
}

void EmployeeCV::GetRandomEmployeeStats(const EmployeeStats& stats, engine::Random& random,
                                        std::uint64_t tickCountMs) {
    // The order of the draws below matters: rearranging them gives different candidates from the
    // same random state.
    const float r = random.Value();
    if (r > kSpecialNameThreshold) {
        name_ = GetRandomSpecialName(random);
    } else {
        // The upper bound is excluded, so the length is 5, 6 or 7.
        name_ = GenerateName(random.Range(5, 8), tickCountMs);
    }
    happiness_ = random.Range(stats.minInitialHappiness, stats.maxInitialHappiness);
    // Must follow the happiness draw, since it reads the new value.
    moneyCost_ = RoundedUpCost(happiness_, stats.moneyFactor);
}

std::span<const std::string_view, 64> EmployeeCV::SpecialNames() {
    return kSpecialNames;
}

std::string EmployeeCV::GetRandomSpecialName(engine::Random& random) {
    return std::string(Pick(random, kSpecialNames));
}

// Builds consonant and vowel pairs, so the piece count is always even. A len of 5 or 6 gives three
// pairs, and 7 gives four. For one tick value the generator repeats its sequence, so a shorter
// name is the beginning of a longer one.
std::string EmployeeCV::GenerateName(int len, std::uint64_t tickCountMs) {
    engine::Random generator(tickCountMs);
    std::string name(Pick(generator, kConsonants));
    // The whole first piece is capitalised, so "sh" and "zh" give two capitals.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name += Pick(generator, kVowels);
    // The counter counts table pieces, not letters.
    for (int pieces = 2; pieces < len; pieces += 2) {
        name += Pick(generator, kConsonants);
        name += Pick(generator, kVowels);
    }
    return name;
}

}  // namespace game
