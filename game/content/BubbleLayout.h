#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Rect.h"

namespace engine {
class RectTransform;
}

namespace game {

class EmployeeUIController;
class ScreenBillboard;
namespace Utils::UI {
class AnchoredPositionTweener;
}

// Lays the employees' bubbles out on the screen once a frame, after every
// bubble has followed its employee and before the frame is drawn: no two
// bubbles with a panel overlap, each stays on screen clear of the HUD, and a
// money change or a face never covers a panel. A bubble is nudged as little
// as it takes; when too many share the screen they all shrink together.
//
// One per game scene; the bubbles' billboards sign in when created.
class BubbleLayout : public engine::Component {
public:
    // Pixels kept between two bubbles, and between a bubble and the screen's edge.
    static constexpr float kGapPixels = 6.0f;
    // The sizes tried, largest first, when the bubbles do not fit.
    static constexpr float kZooms[] = {1.0f, 0.85f, 0.72f, 0.62f, 0.53f, 0.45f, 0.38f, 0.32f};

    // What is laid out: a rectangle in screen pixels (y down) relative to
    // the point it stands over, at zoom 1.
    struct Item {
        glm::vec2 origin{0.0f};
        engine::Rect footprint;
        friend bool operator==(const Item&, const Item&) = default;
    };
    struct Result {
        float zoom = 1.0f;
        int zoomIndex = 0;  // into kZooms
        // Pixels each item is moved by from where it stands, in item order.
        std::vector<glm::vec2> offsets;
        // False when even the smallest zoom left some overlapping.
        bool fits = true;
    };

    // Places the items in order (earlier ones keep their spot more often)
    // inside `bounds`, clear of the obstacles and of each other. startZoom:
    // index into kZooms of the size to try first (the last frame's);
    // smallestZoom: of the smallest size allowed (past it, buttons would be
    // too small for a finger), -1 for the smallest there is.
    [[nodiscard]] static Result Solve(const std::vector<Item>& items, const engine::Rect& bounds,
                                      const std::vector<engine::Rect>& obstacles, int startZoom = 0,
                                      int smallestZoom = -1);
    // The index of the smallest size in kZooms that keeps a canvas unit at
    // least floorPixels on screen, given pixels per unit at zoom 1 (> 0).
    [[nodiscard]] static int SmallestZoom(float pixelsPerUnit, float floorPixels);
    // The nearest spot for a rectangle clear of the blockers inside the
    // bounds, among the `tries` nearest places worth trying; false when there
    // is none.
    static bool FindSpot(const engine::Rect& wanted, const engine::Rect& bounds,
                         const std::vector<engine::Rect>& blockers, engine::Rect& spot,
                         std::size_t tries = SIZE_MAX);

    // Screen elements bubbles must keep clear of while they are shown (the
    // HUD's bars, cards and buttons). Authored.
    std::vector<engine::Ref<engine::RectTransform>> obstacles;
    // Screen elements up for a moment (the HUD's money popups) that move
    // clear of the bubbles' panels and of the obstacles, by their
    // transforms' local position, over the whole of their drift. Authored.
    std::vector<engine::Ref<engine::RectTransform>> screenPopups;

    void Add(ScreenBillboard& bubble);
    // True while the bubbles signed in are placed at the end of every frame's
    // updates, so whatever a bubble would do to its own placement is undone.
    [[nodiscard]] bool placesBubbles() const { return laysOut_; }
    // Popup placements worked out so far (each frame's when seen, none unseen).
    [[nodiscard]] std::uint64_t popupPlacements() const { return popupPlacements_; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    // The places tried, nearest first; kept between calls so a frame's
    // searches allocate nothing.
    using Candidates = std::vector<std::pair<float, engine::Rect>>;
    // The box holding every place a search looked at: blockers outside it
    // could not have changed its answer.
    struct Searched {
        glm::vec2 lo{0.0f};
        glm::vec2 hi{0.0f};
        [[nodiscard]] bool Touches(const engine::Rect& r) const {
            return r.x < hi.x && lo.x < r.xMax() && r.y < hi.y && lo.y < r.yMax();
        }
    };
    static bool FindSpot(const engine::Rect& wanted, const engine::Rect& bounds,
                         const std::vector<engine::Rect>& blockers, engine::Rect& spot,
                         std::size_t tries, Candidates& scratch, Searched* searched);
    // What a solve works in, kept between solves so that one allocates nothing.
    struct Workspace {
        std::vector<engine::Rect> placed;
        Candidates candidates;
    };
    // Solve into `result`, reusing its memory.
    static void Solve(const std::vector<Item>& items, const engine::Rect& bounds,
                      const std::vector<engine::Rect>& obstacles, int startZoom, int smallestZoom,
                      Result& result, Workspace& ws);
    // Places every item at one zoom; false at the first that finds no room.
    static bool PlaceAll(const std::vector<Item>& items, const engine::Rect& bounds,
                         const std::vector<engine::Rect>& obstacles, float zoom,
                         std::vector<glm::vec2>& offsets, Workspace& ws);

    struct Entry {
        engine::Ref<ScreenBillboard> bubble;
        std::uint64_t panelSince = 0;  // frame its panel was first seen, 0: none
        double popupUntil = -1.0;      // game seconds its popups' room is kept
        engine::Rect popupRoom;        // canvas units, from the popups last seen
        bool placed = false;           // its panel was laid out last frame
        glm::vec2 offset{0.0f};        // pixels it was moved by then
        // Looked up once: the bubble's parts never change, and finding them
        // every frame was a large share of a headless frame.
        engine::Ref<EmployeeUIController> ui;
        engine::Ref<engine::RectTransform> popups;
        engine::Ref<engine::RectTransform> mood;
        engine::Ref<engine::RectTransform> tail;  // may be missing
        engine::Rect panel;  // this frame's panel in canvas units; empty when none
        // The popups' children that are laid out, with the rise of each.
        struct Popup {
            engine::Ref<engine::RectTransform> rect;
            engine::Ref<Utils::UI::AnchoredPositionTweener> rise;
        };
        std::vector<Popup> popupParts;
        std::size_t popupChildren = 0;  // children of the popups when they were found
        bool partsFound = false;
        int compact = -1;  // how its parts were last arranged: 0 roomy, 1 compact, -1 not yet
        // Where its popups went when only they showed, and what that search
        // depended on: the same answer while none of it has changed.
        bool spotKnown = false;
        engine::Rect spotWanted;
        engine::Rect spotBounds;
        Searched spotSearched;
        std::vector<engine::Rect> spotBlockers;
        engine::Rect spot;
        bool spotFound = false;
    };

    // Where the popups shown now show, in canvas units, over the whole rise of each.
    static engine::Rect PopupRoom(Entry& e);

    engine::Routine LayoutEveryFrame();
    void Layout();
    void placeAt(Entry& e, const glm::vec3& spot, float z, glm::vec2 offset);
    // The line from the panel to the head; `head` in canvas units.
    void placeTail(Entry& e, glm::vec2 head) const;
    void placePopups(Entry& e, const engine::Rect& wanted, const glm::vec3& spot);
    // Moves the shown screen popups clear of what this frame has placed.
    void moveScreenPopups();

    std::vector<Entry> bubbles_;
    bool laysOut_ = false;  // its routine runs
    // Frames between two layouts from scratch while the bubbles stay clear.
    static constexpr std::uint64_t kSolveEveryFrames = 30;

    Candidates candidates_;
    Workspace workspace_;
    std::vector<engine::Rect> nearby_;

    // A bubble being laid out this frame.
    struct Laid {
        Entry* entry;
        glm::vec2 origin;
        engine::Rect footprint;  // pixels at zoom 1, from the origin
    };
    std::vector<engine::Rect> blocked_;
    std::vector<Laid> panels_;
    std::vector<Laid> popupsOnly_;
    std::vector<Entry*> idle_;
    std::vector<Item> items_;
    std::vector<glm::vec2> offsets_;
    std::vector<engine::Rect> rects_;
    std::vector<std::size_t> fresh_;
    std::vector<engine::Rect> taken_;

    // What this frame's placements go by.
    struct Frame {
        glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
        float pixelsPerWorld = 1.0f;
        float cameraScale = 1.0f;
        float unit = 1.0f;
        float zoom = 1.0f;
        engine::Rect bounds;
    };
    Frame frame_;
    std::uint64_t popupPlacements_ = 0;
    std::vector<engine::Rect> lastObstacles_;
    engine::Rect lastBounds_;
    Result lastResult_;
};

}  // namespace game
