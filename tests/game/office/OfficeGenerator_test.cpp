/*
 * Checks where and when the pieces of an office are placed as it is built and expanded, and when
 * its navigation surface is rebuilt. Builder sets up a generator with its templates but no game
 * scene, and its frames drive the timed placement. InitOffice starts all steps up to a size
 * together; ExpandOffice adds the next step, which extends the square by a row and a column. The
 * tests run enough frames, then read the generator's children and lists, and expectedStep supplies
 * the cells and times of a single step.
 */
#include "game/office/OfficeGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Runtime.h"
#include "engine/core/ScopedLogCapture.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/content/OfficeTemplates.h"
#include "game/office/IdlePoint.h"
#include "game/office/OfficeDesk.h"
#include "game/office/WindowPoint.h"

namespace game {
namespace {

using Cell = std::pair<int, int>;
using Cells = std::multiset<Cell>;

// A builder alone in a world, with the game's pieces: the menu's situation.
class Builder {
public:
    explicit Builder(double step = 1.0 / 1024.0) {
        world().clock().SetFixedStep(step);
        engine::GameObject& go = world().CreateGameObject("Office");
        generator = &go.AddComponent<OfficeGenerator>();
        templates.ApplyTo(*generator);
    }
    engine::World& world() { return runtime.world(); }
    void RunSeconds(double s) {
        const double end = world().clock().time() + s;
        while (world().clock().time() < end) runtime.RunFrame();
    }
    // The placed pieces by template name, with their cells.
    std::map<std::string, Cells> Pieces() const {
        // The cells go into a multiset, so two pieces of one kind on the same cell show up as a
        // difference instead of merging.
        std::map<std::string, Cells> out;
        for (const engine::Transform* child : generator->transform().children()) {
            const glm::vec3 p = child->localPosition();
            out[child->gameObject().name()].insert(
                {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.z))});
        }
        return out;
    }
    int BuildCount() {
        int n = 0;
        for (auto* surface : world().FindObjectsOfType<engine::NavMeshSurface>()) {
            n += surface->buildCount();
        }
        return n;
    }

    // Members are destroyed in reverse order, so being declared first keeps the capture alive
    // until the runtime is gone.
    engine::ScopedLogCapture quiet;  // no coordinator here: the fixtures' warnings are expected
    engine::Runtime runtime;
    OfficeTemplates templates = OfficeTemplates::Make();
    OfficeGenerator* generator = nullptr;
};

// Which idle piece lands on a cell depends on the template cycle, so the four names are pooled for
// checks that care only about cells.
Cells idleCells(const std::map<std::string, Cells>& pieces) {
    Cells out;
    for (const char* name : {"CoffeeMachine", "Sofa", "Plant", "WaterCooler"}) {
        if (auto it = pieces.find(name); it != pieces.end())
            out.insert(it->second.begin(), it->second.end());
    }
    return out;
}

// Gives the full square except (0, 0), which the boss corner takes: size 5 gives 24 cells.
Cells ringCells(int size) {
    Cells out;
    for (int x = 0; x < size; ++x) {
        for (int z = 0; z < size; ++z) {
            if (x != 0 || z != 0) out.insert({x, z});
        }
    }
    return out;
}

TEST(OfficeGenerator, FiveStepsThenOneMorePlaceEveryPieceOnItsCell) {
    Builder b;
    b.generator->InitOffice(5);
    EXPECT_EQ(b.generator->CurrentSize(), 5);
    b.RunSeconds(2.0);

    auto pieces = b.Pieces();
    EXPECT_EQ(pieces["FloorTile"], ringCells(5));
    EXPECT_EQ(pieces["BossCorner"], (Cells{{0, 0}}));
    EXPECT_EQ(pieces["Door"], (Cells{{0, 1}}));
    EXPECT_EQ(pieces["WallWindow"], (Cells{{2, 0}, {0, 3}, {4, 0}}));
    EXPECT_EQ(pieces["Wall"], (Cells{{1, 0}, {0, 2}, {3, 0}, {0, 4}}));
    EXPECT_EQ(idleCells(pieces), (Cells{{1, 0}, {0, 2}, {3, 0}, {0, 4}}));
    Cells desks;
    for (int x = 1; x < 5; ++x)
        for (int z = 1; z < 5; ++z) desks.insert({x, z});
    EXPECT_EQ(pieces["Desk"], desks);
    EXPECT_EQ(b.generator->DeskList().size(), 16u);
    EXPECT_EQ(b.generator->WindowList().size(), 3u);
    ASSERT_NE(b.generator->DoorPoint(), nullptr);
    const glm::vec3 door = b.generator->DoorPoint()->position();
    EXPECT_NEAR(door.x, 0.0f, 1e-5f);
    EXPECT_NEAR(door.z, 1.0f, 1e-5f);
    // The boss alone sits 0.1 up.
    for (const engine::Transform* child : b.generator->transform().children()) {
        const float y = child->localPosition().y;
        EXPECT_FLOAT_EQ(y, child->gameObject().name() == "BossCorner" ? 0.1f : 0.0f);
    }

    b.generator->ExpandOffice();
    b.RunSeconds(2.0);
    auto grown = b.Pieces();
    // Step 6 adds 2 * 6 - 1 = 11 floor tiles and, as desks leave out index 0, 2 * 5 - 1 = 9 desks;
    // the shared corner counts once.
    EXPECT_EQ(grown["FloorTile"].size(), 24u + 11u);
    EXPECT_EQ(grown["Desk"].size(), 16u + 9u);
    EXPECT_EQ(grown["WallWindow"].count({0, 5}), 1u);
    EXPECT_EQ(grown["Wall"].count({5, 0}), 1u);
    EXPECT_EQ(idleCells(grown).count({5, 0}), 1u);

    // One step's desks alternate between the new row and column, corner last.
    const std::vector<Cell> order = {{1, 5}, {5, 1}, {2, 5}, {5, 2}, {3, 5},
                                     {5, 3}, {4, 5}, {5, 4}, {5, 5}};
    const auto& list = b.generator->DeskList();
    ASSERT_EQ(list.size(), 25u);
    // New desks are appended behind the 16 of size 5, so this step's first desk is at index 16.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const glm::vec3 p = list[16 + i]->transform().localPosition();
        EXPECT_EQ((Cell{std::lround(p.x), std::lround(p.z)}), order[i]) << "desk " << i;
    }
}

TEST(OfficeGenerator, WallsFaceIntoTheRoom) {
    Builder b;
    b.generator->InitOffice(3);
    b.RunSeconds(1.0);
    for (const engine::Transform* child : b.generator->transform().children()) {
        const std::string& name = child->gameObject().name();
        if (name != "Wall" && name != "WallWindow" && name != "Door") continue;
        const glm::vec3 p = child->localPosition();
        const float yaw = child->eulerAngles().y;
        const bool firstColumn = std::lround(p.x) == 0;
        // Yaw 0 on the first column, -90 (read back as 270) on the first row.
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), firstColumn ? 0.0f : 270.0f, 1e-3f) << name;
    }
}

struct Appearance {
    std::string name;
    Cell cell;
    int slot;  // expected time in spawn delays from the step's start
};

// Records when each new piece shows up, in spawn delays after the step started.
std::vector<Appearance> expectedStep(int s) {
    // Floor, walls and desks run side by side, each counting its own slots. For s = 4 the seven
    // tiles take slots 0 to 6, the walls 0 and 1, and the five desks 2 to 6, so tiles and desks
    // finish together.
    std::vector<Appearance> out;
    int k = 0;
    for (int i = 0; i < s; ++i) {
        out.push_back({"FloorTile", {i, s - 1}, k++});
        // At i = s - 1 both cells are the corner, which must be listed once.
        if (i < s - 1) out.push_back({"FloorTile", {s - 1, i}, k++});
    }
    const bool odd = s % 2 == 1;
    // Holds from step 3 on, since step 2 has the door at (0, 1) instead of a window. The idle
    // piece shares the cell and slot of the plain wall.
    out.push_back({odd ? "Wall" : "WallWindow", {0, s - 1}, 0});
    out.push_back({odd ? "WallWindow" : "Wall", {s - 1, 0}, 1});
    out.push_back({"Idle", odd ? Cell{0, s - 1} : Cell{s - 1, 0}, odd ? 0 : 1});
    k = 2;
    for (int i = 1; i < s; ++i) {
        out.push_back({"Desk", {i, s - 1}, k++});
        if (i < s - 1) out.push_back({"Desk", {s - 1, i}, k++});
    }
    return out;
}

TEST(OfficeGenerator, EachPieceOfAStepAppearsOnItsSpawnDelaySlot) {
    constexpr double kStep = 1.0 / 1024.0;
    Builder b(kStep);
    b.generator->InitOffice(3);
    b.RunSeconds(2.0);
    for (int s : {4, 5}) {
        SCOPED_TRACE("step " + std::to_string(s));
        // New pieces are told apart by address, so the steps built so far have to be complete
        // before this snapshot.
        std::set<const engine::Transform*> known(b.generator->transform().children().begin(),
                                                 b.generator->transform().children().end());
        const double start = b.world().clock().time();
        std::vector<std::pair<Appearance, double>> seen;
        auto collect = [&] {
            for (const engine::Transform* child : b.generator->transform().children()) {
                if (!known.insert(child).second) continue;
                std::string name = child->gameObject().name();
                if (name == "CoffeeMachine" || name == "Sofa" || name == "Plant" ||
                    name == "WaterCooler") {
                    name = "Idle";
                }
                const glm::vec3 p = child->localPosition();
                seen.push_back({{name, {std::lround(p.x), std::lround(p.z)}, 0},
                                b.world().clock().time() - start});
            }
        };
        b.generator->ExpandOffice();
        // Pieces of slot 0 may be placed during the call itself, so they are collected before any
        // frame moves the clock.
        collect();
        for (int f = 0; f < 2048; ++f) {
            b.runtime.RunFrame();
            collect();
        }
        const auto expected = expectedStep(s);
        ASSERT_EQ(seen.size(), expected.size());
        for (const Appearance& e : expected) {
            auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& a) {
                return a.first.name == e.name && a.first.cell == e.cell;
            });
            ASSERT_NE(it, seen.end()) << e.name << " " << e.cell.first << "," << e.cell.second;
            // Each wait ends on the first frame at or after it is due.
            const double due = e.slot * 0.1;
            // The waits are chained and each can end up to a frame late, so the allowance grows
            // with the slot: slot 6 is due at 0.6 s and may come 7/1024 s later.
            EXPECT_GE(it->second, due - 1e-6) << e.name;
            EXPECT_LE(it->second, due + (e.slot + 1) * kStep) << e.name;
        }
    }
}

TEST(OfficeGenerator, OneRebuildHalfASecondAfterTheWholeBurstAndNoneForStepOneAlone) {
    {
        Builder b;
        b.generator->InitOffice(1);
        b.RunSeconds(2.0);
        EXPECT_EQ(b.Pieces().size(), 1u);
        EXPECT_EQ(b.generator->DoorPoint(), nullptr);
        EXPECT_TRUE(b.generator->DeskList().empty());
        EXPECT_EQ(b.BuildCount(), 0);
    }
    // Step 3 alone would end at 0.5 s and rebuild at 1.0 s. Step 4 starts at 0.2 s and ends at 0.9
    // s, which moves the rebuild to 1.4 s; the counts are read just before and after that, at 1.35
    // s and 1.45 s.
    Builder b;
    b.generator->InitOffice(3);
    b.RunSeconds(0.2);
    b.generator->ExpandOffice();  // joins the burst: step 4 ends 0.7 s later
    b.RunSeconds(0.7 + 0.5 - 0.05);
    EXPECT_EQ(b.BuildCount(), 0);
    b.RunSeconds(0.1);
    EXPECT_EQ(b.BuildCount(), 1);
    b.RunSeconds(3.0);
    EXPECT_EQ(b.BuildCount(), 1);

    b.generator->ExpandOffice();
    b.RunSeconds(3.0);
    EXPECT_EQ(b.BuildCount(), 2);
}

// The cycle follows the order of placement, not the step number: step 3 takes the coffee machine,
// 5 the sofa, 2 the plant, 4 the coffee machine again and 6 the sofa. With one spot per coffee
// machine and plant and two per sofa, that lists 2 + 4 + 1 = 7 spots.
TEST(OfficeGenerator, IdleTemplatesCycleAndOddStepsTakeTheirsFirst) {
    Builder b;
    b.generator->idleTemplates.resize(3);  // CoffeeMachine, Sofa, Plant
    b.generator->InitOffice(5);
    b.RunSeconds(2.0);
    b.generator->ExpandOffice();
    b.RunSeconds(2.0);
    const auto pieces = b.Pieces();
    // Odd steps 3 and 5 at once, then even steps 2, 4 after one delay, then step 6.
    EXPECT_EQ(pieces.at("CoffeeMachine"), (Cells{{0, 2}, {3, 0}}));
    EXPECT_EQ(pieces.at("Sofa"), (Cells{{0, 4}, {5, 0}}));
    EXPECT_EQ(pieces.at("Plant"), (Cells{{1, 0}}));
    // The sofa has two spots; every spot is listed.
    EXPECT_EQ(b.generator->IdleList().size(), 2u + 4u + 1u);
}

}  // namespace
}  // namespace game
