#include "game/content/BubbleLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/content/BubbleTemplate.h"
#include "game/content/ScreenBillboard.h"
#include "game/employees/EmployeeUIController.h"
#include "game/ui/UiFactory.h"
#include "game/ui/tweeners/AnchoredPositionTweener.h"

namespace game {
namespace {

using engine::Rect;

// Seconds the room for a bubble's popups is kept after they were last seen,
// so a smasher's bubble does not jump each time its money label blinks.
constexpr double kPopupRoomSeconds = 2.0;
// Canvas units between a panel's top and the popups lifted above it.
constexpr float kPopupLift = 4.0f;

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0.0f || a.height <= 0.0f) return b;
    return Rect::MinMax(glm::min(a.min(), b.min()), glm::max(a.max(), b.max()));
}

Rect ClampInto(Rect r, const Rect& bounds) {
    r.x = std::clamp(r.x, bounds.x, std::max(bounds.x, bounds.xMax() - r.width));
    r.y = std::clamp(r.y, bounds.y, std::max(bounds.y, bounds.yMax() - r.height));
    return r;
}

bool Free(const Rect& r, const Rect& bounds, const std::vector<Rect>& blockers) {
    if (r.x < bounds.x || r.y < bounds.y || r.xMax() > bounds.xMax() + 0.01f ||
        r.yMax() > bounds.yMax() + 0.01f) {
        return false;
    }
    return std::none_of(blockers.begin(), blockers.end(),
                        [&r](const Rect& b) { return Overlaps(r, b); });
}

// A rectangle of an element's own space in its canvas's root space.
Rect InCanvas(const glm::mat3& toCanvas, const Rect& local) {
    const glm::vec2 corners[4] = {
        local.min(), {local.xMin(), local.yMax()}, local.max(), {local.xMax(), local.yMin()}};
    glm::vec2 lo(1e30f);
    glm::vec2 hi(-1e30f);
    for (const glm::vec2& c : corners) {
        const glm::vec2 p(toCanvas * glm::vec3(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::MinMax(lo, hi);
}

// A footprint (pixels at zoom 1, from its origin) where it stands at a zoom.
Rect AtZoom(glm::vec2 origin, const Rect& f, float zoom) {
    return Rect{origin.x + f.x * zoom, origin.y + f.y * zoom, f.width * zoom, f.height * zoom};
}

// Canvas units (y up, origin at the point stood over) to screen pixels
// (y down) at zoom 1.
Rect ToPixels(const Rect& canvas, float unit) {
    return Rect{canvas.x * unit, -canvas.yMax() * unit, canvas.width * unit, canvas.height * unit};
}

engine::RectTransform* PopupsOf(const ScreenBillboard& bubble) {
    const engine::RectTransform* body = bubble.extent.get();
    if (!body) return nullptr;
    engine::Transform* t = body->transform().Find("Popups");
    return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

// The popups' layer where it stands unmoved and at full size, to be
// measured: one hidden last frame for want of room would measure as nothing
// and so always seem to fit.
void ResetPopups(engine::RectTransform& popups) {
    popups.SetAnchoredPosition({0.0f, 0.0f});
    popups.transform().SetLocalScale(glm::vec3(1.0f));
}

bool AnyChildActive(const engine::RectTransform& rt) {
    const auto& children = rt.transform().children();
    return std::any_of(children.begin(), children.end(),
                       [](const engine::Transform* c) { return c->gameObject().activeSelf(); });
}

// Places every item at one zoom in columns across the bounds, each as near
// where it stands as its column allows: what a crowd clumped round one spot
// needs on a narrow screen, where the nearest-spot search keeps them in one
// column. False when one finds no room. `placed` is scratch.
bool PlaceInColumns(const std::vector<BubbleLayout::Item>& items, const Rect& bounds,
                    const std::vector<Rect>& obstacles, float zoom, std::vector<glm::vec2>& offsets,
                    std::vector<Rect>& placed) {
    const float g = BubbleLayout::kGapPixels;
    float widest = 0.0f;
    for (const BubbleLayout::Item& item : items) {
        widest = std::max(widest, item.footprint.width * zoom);
    }
    const int columns = static_cast<int>((bounds.width + g) / (widest + g));
    if (columns < 1) return false;
    const float spare = bounds.width - static_cast<float>(columns) * (widest + g) + g;
    placed.assign(obstacles.begin(), obstacles.end());
    // Down from `top` past whatever is in the way; false past the bottom.
    auto settle = [&](Rect& r, float top) {
        r.y = top;
        for (bool moved = true; moved;) {
            moved = false;
            for (const Rect& b : placed) {
                if (Overlaps(r, b)) {
                    r.y = b.yMax() + g;
                    moved = true;
                }
            }
            if (r.yMax() > bounds.yMax() + 0.01f) return false;
        }
        return true;
    };
    offsets.clear();
    for (const BubbleLayout::Item& item : items) {
        const Rect wanted = AtZoom(item.origin, item.footprint, zoom);
        float best = 0.0f;
        Rect spot;
        bool found = false;
        for (int c = 0; c < columns; ++c) {
            Rect r{bounds.x + spare * 0.5f + static_cast<float>(c) * (widest + g) +
                       (widest - wanted.width) * 0.5f,
                   0.0f, wanted.width, wanted.height};
            // Where it stands if that is free, else the column's first free place.
            if (!settle(r, std::clamp(wanted.y, bounds.y, bounds.yMax() - r.height)) &&
                !settle(r, bounds.y)) {
                continue;
            }
            const glm::vec2 d = r.min() - wanted.min();
            const float cost = d.x * d.x + d.y * d.y;
            if (!found || cost < best) {
                best = cost;
                spot = r;
                found = true;
            }
        }
        if (!found) return false;
        offsets.push_back(spot.min() - wanted.min());
        placed.push_back(spot);
    }
    return true;
}

}  // namespace

Rect BubbleLayout::PopupRoom(Entry& e) {
    const engine::RectTransform& popups = *e.popups;
    const auto& children = popups.transform().children();
    if (children.size() != e.popupChildren) {
        e.popupParts.clear();
        for (const engine::Transform* child : children) {
            engine::GameObject& go = child->gameObject();
            if (auto* rt = go.GetComponent<engine::RectTransform>()) {
                e.popupParts.push_back({rt, go.GetComponent<Utils::UI::AnchoredPositionTweener>()});
            }
        }
        e.popupChildren = children.size();
    }
    Rect room;
    Rect parent;
    const glm::mat3 toCanvas = popups.LocalToCanvas(parent);
    for (const Entry::Popup& part : e.popupParts) {
        const engine::RectTransform* rt = part.rect.get();
        if (!rt || !rt->gameObject().activeSelf()) continue;
        const glm::mat3 m = toCanvas * rt->LocalToParent(parent);
        // Its parent is the popups, whose rectangle is at hand.
        const Rect now = InCanvas(m, rt->RectIn(parent));
        room = Union(room, now);
        if (const auto* rise = part.rise.get()) {
            for (const glm::vec3& at : {rise->initialPosition, rise->finalPosition}) {
                const glm::vec2 shift = glm::vec2(at) - rt->anchoredPosition();
                room = Union(room, Rect{now.x + shift.x, now.y + shift.y, now.width, now.height});
            }
        }
    }
    return room;
}

bool BubbleLayout::FindSpot(const Rect& wanted, const Rect& bounds,
                            const std::vector<Rect>& blockers, Rect& spot, std::size_t tries) {
    Candidates scratch;
    return FindSpot(wanted, bounds, blockers, spot, tries, scratch, nullptr);
}

bool BubbleLayout::FindSpot(const Rect& wanted, const Rect& bounds,
                            const std::vector<Rect>& blockers, Rect& spot, std::size_t tries,
                            Candidates& candidates, Searched* searched) {
    const Rect base = ClampInto(wanted, bounds);
    if (searched) *searched = {base.min(), {base.xMax(), base.yMax()}};
    auto look = [searched](const Rect& r) {
        if (!searched) return;
        searched->lo = glm::min(searched->lo, r.min());
        searched->hi = glm::max(searched->hi, glm::vec2(r.xMax(), r.yMax()));
    };
    if (Free(base, bounds, blockers)) {
        spot = base;
        return true;
    }
    // Beside, above, below or diagonally off each blocker, nearest first.
    candidates.clear();
    const float g = kGapPixels;
    // Only blockers near it offer places worth trying; farther ones would
    // move it further than a smaller size would.
    const float reach = 2.0f * std::max(base.width, base.height);
    const Rect near{base.x - reach, base.y - reach, base.width + 2.0f * reach,
                    base.height + 2.0f * reach};
    look(near);
    for (const Rect& b : blockers) {
        if (!Overlaps(b, near)) continue;
        const float xs[] = {b.xMax() + g, b.xMin() - g - base.width};
        const float ys[] = {b.yMax() + g, b.yMin() - g - base.height};
        auto add = [&](float x, float y) {
            const Rect r = ClampInto(Rect{x, y, base.width, base.height}, bounds);
            // Pushed back onto its own blocker by the screen's edge: never free.
            if (Overlaps(r, b)) return;
            const glm::vec2 d = r.min() - base.min();
            candidates.emplace_back(d.x * d.x + d.y * d.y, r);
        };
        for (float x : xs) {
            add(x, base.y);
            for (float y : ys) add(x, y);
        }
        for (float y : ys) add(base.x, y);
    }
    // Nearest first; ties by position, so the answer never depends on the
    // order the blockers came in.
    auto nearer = [](const std::pair<float, Rect>& a, const std::pair<float, Rect>& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second.x != b.second.x) return a.second.x < b.second.x;
        return a.second.y < b.second.y;
    };
    if (tries >= candidates.size()) {
        // Every place may be tried: the nearest free one, in one pass that
        // only checks the places nearer than the best found so far.
        const std::pair<float, Rect>* best = nullptr;
        for (const auto& c : candidates) {
            if (best && !nearer(c, *best)) continue;
            if (Free(c.second, bounds, blockers)) best = &c;
        }
        // What decided it: the places as near as the one taken (or all).
        if (searched) {
            for (const auto& c : candidates) {
                if (!best || !nearer(*best, c)) look(c.second);
            }
        }
        if (best) spot = best->second;
        return best != nullptr;
    }
    for (const auto& c : candidates) look(c.second);
    // A heap gives them nearest first, paying only for those looked at.
    auto farther = [&nearer](const auto& x, const auto& y) { return nearer(y, x); };
    std::make_heap(candidates.begin(), candidates.end(), farther);
    for (std::size_t tried = 0; tried < tries && !candidates.empty(); ++tried) {
        std::pop_heap(candidates.begin(), candidates.end(), farther);
        const Rect r = candidates.back().second;
        candidates.pop_back();
        if (Free(r, bounds, blockers)) {
            spot = r;
            return true;
        }
    }
    return false;
}

bool BubbleLayout::PlaceAll(const std::vector<Item>& items, const Rect& bounds,
                            const std::vector<Rect>& obstacles, float zoom,
                            std::vector<glm::vec2>& offsets, Workspace& ws) {
    std::vector<Rect>& placed = ws.placed;
    placed.assign(obstacles.begin(), obstacles.end());
    offsets.clear();
    for (const Item& item : items) {
        const Rect wanted = AtZoom(item.origin, item.footprint, zoom);
        Rect spot;
        if (!FindSpot(wanted, bounds, placed, spot, SIZE_MAX, ws.candidates, nullptr)) {
            return false;
        }
        offsets.push_back(spot.min() - wanted.min());
        placed.push_back(spot);
    }
    return true;
}

int BubbleLayout::SmallestZoom(float pixelsPerUnit, float floorPixels) {
    int smallest = 0;
    for (int z = 1; z < static_cast<int>(std::size(kZooms)); ++z) {
        // A hair of slack, so that the floor itself is allowed.
        if (kZooms[z] * pixelsPerUnit >= floorPixels * 0.999f) smallest = z;
    }
    return smallest;
}

BubbleLayout::Result BubbleLayout::Solve(const std::vector<Item>& items, const Rect& bounds,
                                         const std::vector<Rect>& obstacles, int startZoom,
                                         int smallestZoom) {
    Result result;
    Workspace ws;
    Solve(items, bounds, obstacles, startZoom, smallestZoom, result, ws);
    return result;
}

void BubbleLayout::Solve(const std::vector<Item>& items, const Rect& bounds,
                         const std::vector<Rect>& obstacles, int startZoom, int smallestZoom,
                         Result& result, Workspace& ws) {
    result.fits = true;
    const int count = smallestZoom < 0
                          ? static_cast<int>(std::size(kZooms))
                          : std::min(smallestZoom + 1, static_cast<int>(std::size(kZooms)));
    startZoom = std::clamp(startZoom, 0, count - 1);
    // From the size that fitted last: one step larger when that fits too,
    // else down until one fits, so a crowd shrinks at once and grows back
    // a step a frame.
    if (startZoom > 0 &&
        PlaceAll(items, bounds, obstacles, kZooms[startZoom - 1], result.offsets, ws)) {
        result.zoom = kZooms[startZoom - 1];
        result.zoomIndex = startZoom - 1;
        return;
    }
    // No packing fills more than about this much of the room: a size whose
    // bubbles need more is not tried.
    constexpr double kFill = 0.8;
    double room = static_cast<double>(bounds.width) * bounds.height;
    for (const Rect& o : obstacles) room -= static_cast<double>(o.width) * o.height;
    double need = 0.0;
    for (const Item& item : items) {
        need += static_cast<double>(item.footprint.width) * item.footprint.height;
    }
    for (int z = startZoom; z < count; ++z) {
        if (need * kZooms[z] * kZooms[z] > room * kFill) continue;
        if (PlaceAll(items, bounds, obstacles, kZooms[z], result.offsets, ws)) {
            result.zoom = kZooms[z];
            result.zoomIndex = z;
            return;
        }
    }
    // Clumped round one spot, they may still fit side by side.
    for (int z = startZoom; z < count; ++z) {
        if (need * kZooms[z] * kZooms[z] > room * kFill) continue;
        if (PlaceInColumns(items, bounds, obstacles, kZooms[z], result.offsets, ws.placed)) {
            result.zoom = kZooms[z];
            result.zoomIndex = z;
            return;
        }
    }
    // Too many for the screen even small: keep each on screen, as clear as it gets.
    const float zoom = kZooms[count - 1];
    std::vector<Rect>& placed = ws.placed;
    placed.assign(obstacles.begin(), obstacles.end());
    result.offsets.clear();
    for (const Item& item : items) {
        const Rect wanted = AtZoom(item.origin, item.footprint, zoom);
        Rect spot;
        // Crowded past help: a short search each, so the frame stays cheap.
        if (!FindSpot(wanted, bounds, placed, spot, 24, ws.candidates, nullptr)) {
            spot = ClampInto(wanted, bounds);
        }
        result.offsets.push_back(spot.min() - wanted.min());
        placed.push_back(spot);
    }
    result.zoom = zoom;
    result.zoomIndex = count - 1;
    result.fits = false;
}

void BubbleLayout::Add(ScreenBillboard& bubble) {
    Entry entry;
    entry.bubble = &bubble;
    bubbles_.push_back(std::move(entry));
}

void BubbleLayout::Start() {
    // Room for a full office's bubbles, so that a frame with more of them
    // than ever before allocates nothing either.
    constexpr std::size_t kBubbles = 64;
    for (auto* rects : {&blocked_, &rects_, &taken_, &nearby_, &workspace_.placed}) {
        rects->reserve(kBubbles);
    }
    panels_.reserve(kBubbles);
    popupsOnly_.reserve(kBubbles);
    idle_.reserve(kBubbles);
    items_.reserve(kBubbles);
    offsets_.reserve(kBubbles);
    lastResult_.offsets.reserve(kBubbles);
    fresh_.reserve(kBubbles);
    candidates_.reserve(8 * kBubbles);
    workspace_.candidates.reserve(8 * kBubbles);
    laysOut_ = static_cast<bool>(StartRoutine(LayoutEveryFrame()));
}

void BubbleLayout::OnDisable() {
    // Deactivated, its routine has ended and is not started again.
    if (!gameObject().activeInHierarchy()) laysOut_ = false;
}

engine::Routine BubbleLayout::LayoutEveryFrame() {
    // Routines resume after the updates and the agents' moves: every bubble
    // has followed its employee by then, and nothing moves it before drawing.
    for (;;) {
        co_await engine::WaitForFrame{};
        Layout();
    }
}

void BubbleLayout::Layout() {
    std::erase_if(bubbles_, [](const Entry& e) { return !e.bubble; });
    const engine::Camera* camera = nullptr;
    for (const Entry& e : bubbles_) {
        if ((camera = e.bubble->camera())) break;
    }
    if (!camera) {
        // No bubble to keep clear of: the screen's popups only of the HUD.
        if (!screenPopups.empty()) {
            const auto* screen = world().GetService<engine::Screen>();
            const Rect safe = screen ? screen->safeArea() : Rect{};
            frame_.bounds = {safe.x + kGapPixels, safe.y + kGapPixels,
                             safe.width - 2.0f * kGapPixels, safe.height - 2.0f * kGapPixels};
            taken_.clear();
            for (const auto& ref : obstacles) {
                const engine::RectTransform* rt = ref.get();
                if (rt && rt->gameObject().activeInHierarchy()) taken_.push_back(rt->screenRect());
            }
            moveScreenPopups();
        }
        return;
    }
    if (camera->viewHalfHeight() <= 0.0f) return;
    const float width = static_cast<float>(camera->pixelWidth());
    const float height = static_cast<float>(camera->pixelHeight());
    const auto* screen = world().GetService<engine::Screen>();
    // The camera's view, asked for only when some bubble is placed: unseen,
    // most frames have none.
    std::optional<engine::Camera::Projection> seen;
    float pixelsPerWorld = 0.0f;
    float cameraScale = 0.0f;
    float unit = 0.0f;
    // However crowded, a button stays big enough for a finger.
    int smallestZoom = 0;
    auto view = [&]() -> const engine::Camera::Projection& {
        if (!seen) {
            seen = camera->projection();
            pixelsPerWorld = height / (2.0f * seen->halfHeight);
            cameraScale = ScreenBillboard::ScaleFor(*camera);
            unit = cameraScale * pixelsPerWorld;
            smallestZoom = SmallestZoom(
                unit, UiFactory::kMinimumPointsPerUnit * (screen ? screen->pixelRatio() : 1.0f));
        }
        return *seen;
    };
    const double now = world().clock().time();
    const std::uint64_t frame = world().clock().frameCount();
    // Inside the safe area: clear of a notch and a home bar.
    const Rect safe = screen ? screen->safeArea() : Rect{0.0f, 0.0f, width, height};
    const Rect bounds{safe.x + kGapPixels, safe.y + kGapPixels, safe.width - 2.0f * kGapPixels,
                      safe.height - 2.0f * kGapPixels};
    // Unseen, a bubble without a panel has nothing a pointer can hit and
    // covers nothing that can be hit: where it stands matters to no one, so
    // it is not laid out. What a later panel of its needs (when its popups
    // last showed) is still kept.
    const bool unseen = !world().presented();

    // The frame's lists reuse last frame's memory.
    std::vector<Rect>& blocked = blocked_;
    blocked.clear();
    for (const auto& ref : obstacles) {
        const engine::RectTransform* rt = ref.get();
        if (rt && rt->gameObject().activeInHierarchy()) blocked.push_back(rt->screenRect());
    }

    std::vector<Laid>& panels = panels_;
    std::vector<Laid>& popupsOnly = popupsOnly_;
    std::vector<Entry*>& idle = idle_;  // only their mood shows
    panels.clear();
    popupsOnly.clear();
    idle.clear();
    // A small screen has compact bubbles, so that a crowd fits at a finger's size.
    const int compact = std::min(width, height) / ScreenBillboard::PixelsPerUnit(*camera) <
                                BubbleTemplate::kCompactBelowUnits
                            ? 1
                            : 0;
    for (Entry& e : bubbles_) {
        ScreenBillboard& bubble = *e.bubble;
        if (!bubble.gameObject().activeInHierarchy()) continue;
        if (e.compact != compact) {
            BubbleTemplate::Arrange(bubble.gameObject(), compact == 1);
            e.compact = compact;
        }
        if (!e.partsFound) {
            e.ui = bubble.gameObject().GetComponent<EmployeeUIController>();
            e.popups = PopupsOf(bubble);
            if (engine::Transform* mood = bubble.transform().Find("Mood"))
                e.mood = mood->gameObject().GetComponent<engine::RectTransform>();
            if (engine::Transform* tail = bubble.transform().Find("Tail"))
                e.tail = tail->gameObject().GetComponent<engine::RectTransform>();
            e.partsFound = e.ui && e.popups && e.mood;
        }
        const EmployeeUIController* ui = e.ui.get();
        engine::RectTransform* popups = e.popups.get();
        const engine::GameObject* panel = ui ? ui->activeObject() : nullptr;
        const bool popupsShown = popups && AnyChildActive(*popups);
        if (popupsShown) e.popupUntil = now + kPopupRoomSeconds;
        const auto* panelRect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
        if (panelRect) {
            const glm::vec3 origin = view().WorldToScreenPoint(bubble.spot());
            if (e.panelSince == 0) e.panelSince = frame;
            Rect panelLocal;
            const glm::mat3 panelToCanvas = panelRect->LocalToCanvas(panelLocal);
            const Rect own = InCanvas(panelToCanvas, panelLocal);
            e.panel = own;
            Rect footprint = own;
            if (popups) {
                // The popups stand on the panel, never over it.
                ResetPopups(*popups);
                if (popupsShown) e.popupRoom = PopupRoom(e);
                const Rect& room = e.popupRoom;
                const float lift = std::max(0.0f, own.yMax() + kPopupLift - room.y);
                popups->SetAnchoredPosition({0.0f, lift});
                if (now < e.popupUntil) {
                    footprint =
                        Union(footprint, Rect{room.x, room.y + lift, room.width, room.height});
                }
            }
            panels.push_back({&e, glm::vec2(origin), ToPixels(footprint, unit)});
            continue;
        }
        e.panelSince = 0;
        e.panel = Rect{};
        if (unseen) continue;
        if (!popups || !popupsShown) {
            idle.push_back(&e);
            if (popups) popups->SetAnchoredPosition({0.0f, 0.0f});
            continue;
        }
        ResetPopups(*popups);
        const glm::vec3 origin = view().WorldToScreenPoint(bubble.spot());
        popupsOnly.push_back({&e, glm::vec2(origin), ToPixels(PopupRoom(e), unit)});
    }
    // Older panels keep their places; a new one finds room around them.
    // A stable insertion sort: a handful of panels, and no buffer to allocate.
    for (std::size_t i = 1; i < panels.size(); ++i) {
        for (std::size_t j = i;
             j > 0 && panels[j].entry->panelSince < panels[j - 1].entry->panelSince; --j) {
            std::swap(panels[j], panels[j - 1]);
        }
    }

    std::vector<Item>& items = items_;
    items.clear();
    for (const Laid& l : panels) items.push_back({l.origin, l.footprint});
    // Bubbles keep the places they were given while they stay clear: only
    // new panels look for room among them, and all are laid out afresh
    // when that fails or every so often (so they drift back over their
    // employees and grow back when the crowd thins).
    std::vector<glm::vec2>& offsets = offsets_;
    offsets.assign(items.size(), glm::vec2(0.0f));
    bool keep = frame % kSolveEveryFrames != 0 && blocked == lastObstacles_ &&
                bounds == lastBounds_ && (!seen || lastResult_.zoomIndex <= smallestZoom);
    const float kept = lastResult_.zoom;
    std::vector<Rect>& rects = rects_;
    rects.assign(blocked.begin(), blocked.end());
    std::vector<std::size_t>& fresh = fresh_;
    fresh.clear();
    for (std::size_t i = 0; keep && i < panels.size(); ++i) {
        const Entry& e = *panels[i].entry;
        if (!e.placed) {
            fresh.push_back(i);
            continue;
        }
        const Rect& f = items[i].footprint;
        const glm::vec2 at = items[i].origin + f.min() * kept + e.offset;
        const Rect r{at.x, at.y, f.width * kept, f.height * kept};
        // One that walked into another looks for room again, like a new one;
        // past fitting, overlaps are as good as it gets.
        if (lastResult_.fits && !Free(r, bounds, rects)) {
            fresh.push_back(i);
            continue;
        }
        rects.push_back(r);
        offsets[i] = e.offset;
    }
    for (std::size_t i : fresh) {
        if (!keep) break;
        const Rect wanted = AtZoom(items[i].origin, items[i].footprint, kept);
        Rect spot;
        if (!FindSpot(wanted, bounds, rects, spot, lastResult_.fits ? SIZE_MAX : 24, candidates_,
                      nullptr)) {
            if (lastResult_.fits) {
                keep = false;
                break;
            }
            spot = ClampInto(wanted, bounds);
        }
        rects.push_back(spot);
        offsets[i] = spot.min() - wanted.min();
    }
    if (keep) {
        lastResult_.offsets.swap(offsets);
    } else {
        Solve(items, bounds, blocked, lastResult_.zoomIndex, smallestZoom, lastResult_, workspace_);
        lastObstacles_ = blocked;
        lastBounds_ = bounds;
    }
    for (Entry& e : bubbles_) e.placed = false;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        panels[i].entry->placed = true;
        panels[i].entry->offset = lastResult_.offsets[i];
    }
    const Result& result = lastResult_;
    const float zoom = result.zoom;

    if (!panels.empty() || !popupsOnly.empty() || !idle.empty()) {
        (void)view();
        frame_ = {camera->transform().rotation(), pixelsPerWorld, cameraScale, unit, zoom, bounds};
    } else {
        frame_.bounds = bounds;  // for the screen's popups
    }
    std::vector<Rect>& taken = taken_;
    taken.assign(blocked.begin(), blocked.end());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        placeAt(*panels[i].entry, panels[i].entry->bubble->spot(), zoom, result.offsets[i]);
        const Rect& f = panels[i].footprint;
        const glm::vec2 at = panels[i].origin + f.min() * zoom + result.offsets[i];
        taken.push_back(Rect{at.x, at.y, f.width * zoom, f.height * zoom});
    }
    for (const Laid& l : popupsOnly) {
        placePopups(*l.entry, AtZoom(l.origin, l.footprint, zoom), l.entry->bubble->spot());
    }
    for (Entry* e : idle) placeAt(*e, e->bubble->spot(), 1.0f, glm::vec2(0.0f));
    moveScreenPopups();
}

void BubbleLayout::moveScreenPopups() {
    // Only the look: nothing of them is ever hit, so unseen they stay put.
    if (!world().presented()) return;
    for (const auto& ref : screenPopups) {
        engine::RectTransform* popup = ref.get();
        if (!popup) continue;
        engine::Transform& t = popup->transform();
        if (!popup->gameObject().activeInHierarchy()) {
            t.SetLocalPosition(glm::vec3(0.0f));
            t.SetLocalScale(glm::vec3(1.0f));
            continue;
        }
        const engine::Canvas* canvas = popup->canvas();
        if (!canvas) continue;
        // Where it is laid out, over the whole of its drift, with its caption,
        // at its full size: hidden last frame for want of room, it would
        // measure as nothing.
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalScale(glm::vec3(1.0f));
        Rect room = popup->screenRect();
        for (const engine::Transform* child : t.children()) {
            if (const auto* rt = child->gameObject().GetComponent<engine::RectTransform>()) {
                room = Union(room, rt->screenRect());
            }
        }
        const float scale = canvas->scaleFactor();
        if (const auto* drift =
                popup->gameObject().GetComponent<Utils::UI::AnchoredPositionTweener>()) {
            for (const glm::vec3& at : {drift->initialPosition, drift->finalPosition}) {
                // Canvas y up, screen y down.
                const glm::vec2 shift =
                    (glm::vec2(at) - popup->anchoredPosition()) * glm::vec2(scale, -scale);
                room =
                    Union(room, Rect{room.x + shift.x, room.y + shift.y, room.width, room.height});
            }
        }
        Rect spot;
        glm::vec2 nudge(0.0f);
        bool fits = true;
        if (std::any_of(taken_.begin(), taken_.end(),
                        [&room](const Rect& r) { return Overlaps(r, room); })) {
            fits = FindSpot(room, frame_.bounds, taken_, spot, SIZE_MAX, candidates_, nullptr);
            if (fits) nudge = (spot.min() - room.min()) / scale;
        }
        t.SetLocalPosition(glm::vec3(nudge.x, -nudge.y, 0.0f));
        // With no room anywhere it waits unseen, like a bubble's own popups.
        if (!fits) t.SetLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
    }
}

void BubbleLayout::placeAt(Entry& e, const glm::vec3& spot, float z, glm::vec2 offset) {
    ScreenBillboard& bubble = *e.bubble;
    bubble.zoom = z;
    // Screen y grows down, the camera's up grows up.
    const glm::vec3 nudge =
        (frame_.facing * glm::vec3(offset.x, -offset.y, 0.0f)) / frame_.pixelsPerWorld;
    bubble.Place(spot + nudge, frame_.cameraScale);
    // The mood mark stays over the head, at its own size, wherever the bubble goes.
    if (engine::RectTransform* rt = e.mood.get()) {
        const float u = frame_.unit * z;
        rt->SetAnchoredPosition(
            {BubbleTemplate::kMoodX - offset.x / u, BubbleTemplate::kMoodY + offset.y / u});
        rt->transform().SetLocalScale(glm::vec3(1.0f / z, 1.0f / z, 1.0f));
    }
    placeTail(e, glm::vec2(-offset.x, offset.y) / (frame_.unit * z));
}

void BubbleLayout::placeTail(Entry& e, glm::vec2 head) const {
    engine::RectTransform* tail = e.tail.get();
    // Only seen, never hit: unseen, it is left alone.
    if (!tail || !world().presented()) return;
    const Rect& panel = e.panel;
    // From the panel's edge nearest the head; none while the head is under the panel.
    const glm::vec2 from = glm::clamp(head, panel.min(), panel.max());
    const glm::vec2 along = from - head;
    const float length = glm::length(along);
    const bool shown = panel.width > 0.0f && length > 1.0f;
    engine::GameObject& go = tail->gameObject();
    if (go.activeSelf() != shown) go.SetActive(shown);
    if (!shown) return;
    tail->SetAnchoredPosition(head);
    tail->SetSizeDelta({tail->sizeDelta().x, length});
    // Its own up, from its pivot at the head, points at the panel.
    const float turn = std::atan2(-along.x, along.y);
    tail->transform().SetLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 0.0f, 1.0f)));
}

void BubbleLayout::placePopups(Entry& e, const Rect& wanted, const glm::vec3& spot) {
    // Money changes and faces keep clear of the panels, the HUD and each
    // other; one with no room near its employee waits unseen. Near is one
    // place beside, above or below where it would stand: farther off,
    // nobody could tell whose it is.
    // A working employee's popups come up at the same place many frames
    // running: search again only when something the last search looked at
    // has changed.
    const Rect near{wanted.x - wanted.width, wanted.y - wanted.height, 3.0f * wanted.width,
                    3.0f * wanted.height};
    const Rect bounds = Rect::MinMax(glm::max(near.min(), frame_.bounds.min()),
                                     glm::min(near.max(), frame_.bounds.max()));
    auto touching = [&](std::vector<Rect>& out) {
        out.clear();
        for (const Rect& b : taken_) {
            if (e.spotSearched.Touches(b)) out.push_back(b);
        }
    };
    bool known = e.spotKnown && e.spotWanted == wanted && e.spotBounds == bounds;
    if (known) {
        touching(nearby_);
        known = nearby_ == e.spotBlockers;
    }
    if (!known) {
        e.spotFound =
            FindSpot(wanted, bounds, taken_, e.spot, SIZE_MAX, candidates_, &e.spotSearched);
        e.spotWanted = wanted;
        e.spotBounds = bounds;
        touching(e.spotBlockers);
        e.spotKnown = true;
    }
    ++popupPlacements_;
    const bool room = e.spotFound;
    // The next ones stack beside or above it instead of printing over it.
    if (room) taken_.push_back(e.spot);
    e.popups->transform().SetLocalScale(glm::vec3(room ? 1.0f : 0.0f, room ? 1.0f : 0.0f, 1.0f));
    placeAt(e, spot, frame_.zoom, room ? e.spot.min() - wanted.min() : glm::vec2(0.0f));
}

}  // namespace game
