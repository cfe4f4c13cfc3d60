/*
 * Appends the visible shapes of the office pieces, as child templates with a Renderer, to the
 * templates that OfficeTemplates.cpp builds; navigation boxes, animators and game components are
 * added there. Each rendered part is made by shape, mostly through box, while wallSlab,
 * openingFrame and their neighbours assemble the wall parts that several pieces share. A part can
 * then be adjusted by queuing a further component function behind its Renderer, so the part has to
 * exist first. Wall pieces and idle objects are laid out against the cell's local -x edge. The two
 * sides agree only through matching numbers, so a changed size here usually needs its navigation
 * box checked too.
 */
#include "game/content/OfficeLook.h"

#include <string>
#include <utility>

#include "engine/anim/Renderer.h"
#include "engine/core/Color.h"
#include "engine/core/Mathf.h"

namespace game {

namespace {

using engine::Color;
using engine::Renderer;
using engine::Template;

// A warm, calm palette: cream walls over a teal dado, oak and walnut wood,
// a honey-and-cocoa checkered floor.
constexpr Color kTileLight{0.90f, 0.84f, 0.72f, 1.0f};
constexpr Color kTileDark{0.70f, 0.60f, 0.50f, 1.0f};
constexpr Color kWallCream{0.94f, 0.91f, 0.83f, 1.0f};
constexpr Color kDado{0.42f, 0.62f, 0.62f, 1.0f};
constexpr Color kTrim{0.55f, 0.45f, 0.38f, 1.0f};
constexpr Color kDeskWood{0.78f, 0.58f, 0.38f, 1.0f};
constexpr Color kWalnut{0.45f, 0.30f, 0.22f, 1.0f};
constexpr Color kMetal{0.30f, 0.32f, 0.36f, 1.0f};
// Past 1: the lit shader dims every face, the screen should still glow.
constexpr Color kScreenGlow{1.1f, 1.75f, 2.0f, 1.0f};
constexpr Color kChairTeal{0.18f, 0.52f, 0.56f, 1.0f};
// Alpha is below 1 only here and in kWaterBlue; the other colours are opaque.
constexpr Color kGlass{0.70f, 0.88f, 0.98f, 0.55f};
constexpr Color kFrame{0.97f, 0.97f, 0.95f, 1.0f};
constexpr Color kDoorWood{0.58f, 0.36f, 0.24f, 1.0f};
constexpr Color kBrass{0.90f, 0.74f, 0.30f, 1.0f};
constexpr Color kCarpet{0.62f, 0.18f, 0.22f, 1.0f};
constexpr Color kCarpetEdge{0.85f, 0.70f, 0.35f, 1.0f};
constexpr Color kLeather{0.28f, 0.16f, 0.14f, 1.0f};
constexpr Color kSuit{0.20f, 0.22f, 0.30f, 1.0f};
constexpr Color kShirt{0.96f, 0.96f, 0.98f, 1.0f};
constexpr Color kTie{0.82f, 0.15f, 0.18f, 1.0f};
constexpr Color kBossSkin{0.93f, 0.76f, 0.62f, 1.0f};
constexpr Color kGreyHair{0.72f, 0.72f, 0.74f, 1.0f};
constexpr Color kSignYellow{0.99f, 0.82f, 0.22f, 1.0f};
constexpr Color kSunOrange{0.98f, 0.52f, 0.16f, 1.0f};
constexpr Color kLeafGreen{0.30f, 0.64f, 0.34f, 1.0f};
constexpr Color kLeafLight{0.46f, 0.76f, 0.40f, 1.0f};
constexpr Color kPotTerracotta{0.80f, 0.45f, 0.32f, 1.0f};
constexpr Color kSofaBlue{0.32f, 0.44f, 0.72f, 1.0f};
constexpr Color kCushion{0.45f, 0.58f, 0.86f, 1.0f};
constexpr Color kWaterBlue{0.55f, 0.80f, 0.98f, 0.75f};
constexpr Color kWhite{0.96f, 0.96f, 0.96f, 1.0f};
constexpr Color kPaper{0.99f, 0.99f, 0.95f, 1.0f};
constexpr Color kMugRed{0.86f, 0.30f, 0.26f, 1.0f};
constexpr Color kCoffee{0.30f, 0.18f, 0.10f, 1.0f};
constexpr Color kRedLight{0.95f, 0.25f, 0.20f, 1.0f};

// With a height of 1.2 and a thickness of 0.1, the outer wall fills x = -0.5 to -0.4, which gives
// kWallX = -0.45 and kInnerX = -0.4. That is the same volume as the obstacle from withOuterWall.
constexpr float kH = OfficeLook::kWallHeight;
constexpr float kT = OfficeLook::kWallThickness;
constexpr float kWallX = -0.5f + kT * 0.5f;  // the outer wall's middle
constexpr float kInnerX = -0.5f + kT;        // its face towards the room
// Half the width: an opening runs from z = -0.3 to 0.3, so its full width is written as 2 * kOpen.
constexpr float kOpen = OfficeLook::kOpeningHalfWidth;

// A shape as a child: centre and size in the piece's local units, turned by
// yaw degrees about its centre. Office pieces stay where they are built, so
// their shadows are kept from frame to frame.
Template& shape(Template& t, std::string name, Renderer::Mesh mesh, glm::vec3 center,
                glm::vec3 size, Color color, float yaw = 0.0f) {
    // The size becomes the scale unchanged, so it means full extents. The navigation boxes take
    // half extents instead: a desk top 0.64 wide here is 0.32 there.
    Template part;
    part.name = std::move(name);
    part.position = center;
    part.scale = size;
    if (yaw != 0.0f) part.rotation = engine::Mathf::EulerDegrees({0.0f, yaw, 0.0f});
    // Mesh and colour are captured by value, so the function does not depend on this call's
    // parameters still existing when it runs.
    part.With<Renderer>([mesh, color](Renderer& r) {
        r.SetMesh(mesh);
        r.SetColor(color);
        r.SetStatic(true);
    });
    t.Child(std::move(part));
    // The reference points into t.children. Callers finish with it before they add the next child.
    return t.children.back();
}

// For parts that need no further change after they are made, so the reference from shape is
// dropped.
void box(Template& t, std::string name, glm::vec3 center, glm::vec3 size, Color color,
         float yaw = 0.0f) {
    shape(t, std::move(name), Renderer::Mesh::Box, center, size, color, yaw);
}

// The shapes of a part that swings (a sash, a door leaf): not static.
void swinging(Template& t) {
    // Reaches only the direct children present now, and each must have a Renderer. Call it after
    // the last shape is added and before the hinge is moved into its parent.
    for (Template& part : t.children) {
        // Queued behind the function shape added, because it needs the Renderer to exist and has
        // to override its SetStatic(true).
        part.components.emplace_back(
            [](engine::GameObject& go) { go.GetComponent<Renderer>()->SetStatic(false); });
    }
}

// Lies on the floor: nothing under it to shadow.
void onTheFloor(Template& t) {
    // Takes the part itself, not the piece that holds it: the Renderer is looked up on this
    // template's own object.
    t.components.emplace_back(
        [](engine::GameObject& go) { go.GetComponent<Renderer>()->SetCastShadows(false); });
}

// A slab of the outer wall between two heights and along z: the cream
// upper wall over the teal dado.
void wallSlab(Template& t, const std::string& name, float bottom, float top, float zMin,
              float zMax) {
    // The slab is split at this height. A full wall from 0 to 1.2 gives a dado 0.36 high, a rail
    // at 0.36 and a cream part 0.84 high centred at 0.78. The slab under a window, 0 to 0.3, is
    // dado only, and the one above it, 1.02 to 1.2, is cream only.
    constexpr float kDadoTop = 0.36f;
    const float z = (zMin + zMax) * 0.5f;
    const float depth = zMax - zMin;
    if (bottom < kDadoTop) {
        const float dadoTop = top < kDadoTop ? top : kDadoTop;
        box(t, name + "Dado", {kWallX, (bottom + dadoTop) * 0.5f, z}, {kT, dadoTop - bottom, depth},
            kDado);
        if (top > kDadoTop) {
            // The centre is half the rail's depth off the wall face, so its back touches the wall
            // and it stands 0.012 into the room. The rail is left out where the slab ends within
            // the dado, as there is no colour change to cover.
            box(t, name + "Rail", {kInnerX + 0.006f, kDadoTop, z}, {0.012f, 0.025f, depth}, kTrim);
        }
    }
    if (top > kDadoTop) {
        const float from = bottom > kDadoTop ? bottom : kDadoTop;
        box(t, name, {kWallX, (from + top) * 0.5f, z}, {kT, top - from, depth}, kWallCream);
    }
}

// The darker cap along the wall's top edge, so its thickness reads from above.
void wallCap(Template& t) {
    // Centred half its own height above the wall, so it rests on y = 1.2 and ends at 1.22. The
    // extra 0.01 of width overhangs the wall by 0.005 on each side.
    box(t, "Cap", {kWallX, kH + 0.01f, 0.0f}, {kT + 0.01f, 0.02f, 1.0f}, kTrim);
}

// The name can be given because a door needs two pieces, one on each side of its opening.
void skirting(Template& t, float zMin, float zMax, const std::string& name = "Skirting") {
    box(t, name, {kInnerX + 0.008f, 0.04f, (zMin + zMax) * 0.5f}, {0.016f, 0.08f, zMax - zMin},
        kTrim);
}

// The sides of an opening and the wall above it.
void openingFrame(Template& t, float top) {
    // Each side is 0.2 wide and full height. Nothing is placed below the opening: a door leaves it
    // free down to the floor, and a window piece adds its own slab there.
    wallSlab(t, "SideA", 0.0f, kH, -0.5f, -kOpen);
    wallSlab(t, "SideB", 0.0f, kH, kOpen, 0.5f);
    wallSlab(t, "Above", top, kH, -kOpen, kOpen);
    // Sits with its lower edge at the top of the opening and reaches 0.03 past it on both sides,
    // which is exactly the width of the door jambs it rests on.
    box(t, "Lintel", {kInnerX + 0.01f, top + 0.015f, 0.0f}, {0.02f, 0.03f, 2.0f * kOpen + 0.06f},
        kFrame);
    wallCap(t);
}

}  // namespace

void OfficeLook::Floor(Template& t) {
    // Two tiles a cell each way; every cell the same, the floor checkers.
    // The dark tiles come first, so the floor under them is hidden before
    // it is shaded.
    onTheFloor(shape(t, "TileA", Renderer::Mesh::Box, {-0.25f, 0.001f, -0.25f},
                     {0.49f, 0.004f, 0.49f}, kTileDark));
    onTheFloor(shape(t, "TileB", Renderer::Mesh::Box, {0.25f, 0.001f, 0.25f},
                     {0.49f, 0.004f, 0.49f}, kTileDark));
    // The top face is at y = 0, level with the walkable box in makeFloor. The dark tiles reach
    // from -0.001 to 0.003, so their faces do not coincide with this one, and their 0.49 size
    // leaves a thin light joint between tiles.
    onTheFloor(shape(t, "FloorLook", Renderer::Mesh::Box, {0.0f, -0.05f, 0.0f}, {1.0f, 0.1f, 1.0f},
                     kTileLight));
}

// The desk top's 0.64 by 0.34 footprint and the monitor's top edge, 0.62 + 0.1 = 0.72, match the
// obstacle in makeDesk. The chair stands outside that obstacle, around the WorkSpot at z = 0.25,
// so the employee can reach it.
void OfficeLook::Desk(Template& t) {
    // The desk at the back of the cell, the screen turned to the chair.
    box(t, "Top", {0.0f, 0.43f, -0.25f}, {0.64f, 0.04f, 0.34f}, kDeskWood);
    box(t, "SideLeft", {-0.29f, 0.205f, -0.25f}, {0.04f, 0.41f, 0.32f}, kWalnut);
    box(t, "SideRight", {0.29f, 0.205f, -0.25f}, {0.04f, 0.41f, 0.32f}, kWalnut);
    box(t, "Modesty", {0.0f, 0.26f, -0.40f}, {0.54f, 0.24f, 0.02f}, kWalnut);
    box(t, "Drawers", {0.19f, 0.27f, -0.25f}, {0.16f, 0.22f, 0.28f}, kDeskWood);
    box(t, "Stand", {0.0f, 0.49f, -0.34f}, {0.04f, 0.08f, 0.04f}, kMetal);
    box(t, "Monitor", {0.0f, 0.62f, -0.35f}, {0.32f, 0.2f, 0.03f}, kMetal);
    // Drawn without a shadow so the glow is not dimmed.
    Template& screen = shape(t, "Screen", Renderer::Mesh::Box, {0.0f, 0.62f, -0.333f},
                             {0.28f, 0.16f, 0.006f}, kScreenGlow);
    screen.components.emplace_back(
        [](engine::GameObject& go) { go.GetComponent<Renderer>()->SetCastShadows(false); });
    // The desk top's upper face is at 0.43 + 0.02 = 0.45. The things on it start there or a hair
    // lower, and makeDesk stands the holiday sign at the same height.
    box(t, "Keyboard", {0.0f, 0.457f, -0.17f}, {0.24f, 0.015f, 0.08f}, kWhite);
    box(t, "Papers", {-0.2f, 0.455f, -0.26f}, {0.13f, 0.012f, 0.17f}, kPaper, 12.0f);
    shape(t, "Mug", Renderer::Mesh::Cylinder, {0.23f, 0.485f, -0.17f}, {0.05f, 0.07f, 0.05f},
          kMugRed);
    // The chair at the work spot.
    shape(t, "ChairBase", Renderer::Mesh::Cylinder, {0.0f, 0.015f, 0.25f}, {0.24f, 0.03f, 0.24f},
          kMetal);
    shape(t, "ChairPost", Renderer::Mesh::Cylinder, {0.0f, 0.12f, 0.25f}, {0.04f, 0.2f, 0.04f},
          kMetal);
    box(t, "ChairSeat", {0.0f, 0.24f, 0.26f}, {0.26f, 0.05f, 0.24f}, kChairTeal);
    box(t, "ChairBack", {0.0f, 0.41f, 0.39f}, {0.25f, 0.26f, 0.04f}, kChairTeal);
}

// The origin is at the card's lower edge, so the sign can be placed directly at the desk top's
// height. The picture is on the +z side, the side makeDesk turns towards the room.
void OfficeLook::HolidaySign(Template& t) {
    // A folded card on the desk: yellow, with a sun on a sea-blue stripe.
    box(t, "Card", {0.0f, 0.07f, 0.0f}, {0.26f, 0.14f, 0.02f}, kSignYellow);
    box(t, "Sea", {0.0f, 0.025f, 0.012f}, {0.26f, 0.04f, 0.005f}, kChairTeal);
    // A sphere squashed to 0.01 deep, so it reads as a disc on the card.
    shape(t, "Sun", Renderer::Mesh::Sphere, {0.05f, 0.09f, 0.012f}, {0.06f, 0.06f, 0.01f},
          kSunOrange);
    box(t, "Foot", {0.0f, 0.005f, -0.04f}, {0.2f, 0.01f, 0.08f}, kSignYellow);
}

void OfficeLook::Wall(Template& t) {
    wallSlab(t, "WallLook", 0.0f, kH, -0.5f, 0.5f);
    wallCap(t);
    skirting(t, -0.5f, 0.5f);
}

// The lower slab ends at 0.3, under the dado's 0.36, so the wall below the window is plain teal
// without a rail.
void OfficeLook::WallWithWindow(Template& t) {
    wallSlab(t, "Below", 0.0f, kWindowBottom, -kOpen, kOpen);
    openingFrame(t, kWindowTop);
    box(t, "Sill", {kInnerX + 0.03f, kWindowBottom + 0.015f, 0.0f},
        {0.08f, 0.03f, 2.0f * kOpen + 0.08f}, kFrame);
    skirting(t, -0.5f, 0.5f);
}

// The origin is the middle of the opening, where makeWallWindow puts the Window object, so heights
// here run both ways from zero.
void OfficeLook::Window(Template& t) {
    // The hinge on the opening's -z side; the sash swings out about it.
    Template hinge;
    hinge.name = "Hinge";
    // Parts are placed at +kOpen from the hinge, which cancels this offset: the closed sash sits
    // centred in the opening, yet turns about its edge.
    hinge.position = {0.0f, 0.0f, -kOpen};
    // The opening is 0.72 high and the sash 0.70, which leaves 0.01 free above and below.
    const float height = kWindowTop - kWindowBottom - 0.02f;
    const float width = 2.0f * kOpen - 0.02f;
    box(hinge, "Pane", {0.0f, 0.0f, kOpen}, {0.015f, height - 0.04f, width - 0.04f}, kGlass);
    box(hinge, "FrameTop", {0.0f, height * 0.5f - 0.02f, kOpen}, {0.03f, 0.04f, width}, kFrame);
    box(hinge, "FrameBottom", {0.0f, -height * 0.5f + 0.02f, kOpen}, {0.03f, 0.04f, width}, kFrame);
    box(hinge, "FrameHinge", {0.0f, 0.0f, 0.02f}, {0.03f, height, 0.04f}, kFrame);
    box(hinge, "FrameLatch", {0.0f, 0.0f, width - 0.02f}, {0.03f, height, 0.04f}, kFrame);
    box(hinge, "Bar", {0.0f, 0.0f, kOpen}, {0.025f, 0.025f, width}, kFrame);
    // Reaches 0.035 into the room, to x = -0.415 in the wall piece, just short of the sill that
    // starts at -0.41.
    box(hinge, "Handle", {0.025f, 0.0f, width - 0.05f}, {0.02f, 0.06f, 0.015f}, kBrass);
    swinging(hinge);
    t.Child(std::move(hinge));
}

// The opening is for the eye only: makeDoor's obstacle covers the full width of the wall, doorway
// included.
void OfficeLook::DoorFrame(Template& t) {
    openingFrame(t, kDoorTop);
    box(t, "JambA", {kInnerX + 0.01f, kDoorTop * 0.5f, -kOpen - 0.015f}, {0.02f, kDoorTop, 0.03f},
        kFrame);
    box(t, "JambB", {kInnerX + 0.01f, kDoorTop * 0.5f, kOpen + 0.015f}, {0.02f, kDoorTop, 0.03f},
        kFrame);
    box(t, "Mat", {0.05f, 0.004f, 0.0f}, {0.3f, 0.008f, 0.5f}, kCarpet);
    // Each skirting stops at the outer edge of its jamb, z = -0.33 and 0.33, instead of running
    // across the doorway.
    skirting(t, -0.5f, -kOpen - 0.03f, "SkirtingA");
    skirting(t, kOpen + 0.03f, 0.5f, "SkirtingB");
}

// The origin is on the floor at the wall's inner face, so unlike the window's sash, heights are
// measured from the floor and negative x lies inside the wall.
void OfficeLook::DoorPanel(Template& t) {
    // Hinged on the opening's -z side; swings into the room.
    Template hinge;
    hinge.name = "Hinge";
    hinge.position = {0.0f, 0.0f, -kOpen};
    const float width = 2.0f * kOpen - 0.01f;
    // The leaf runs from the hinge line to z = 0.59 of the 0.6 opening and ends 0.005 short at top
    // and bottom, so it does not touch the frame.
    box(hinge, "Leaf", {-0.03f, kDoorTop * 0.5f, width * 0.5f}, {0.045f, kDoorTop - 0.01f, width},
        kDoorWood);
    box(hinge, "PanelTop", {-0.005f, kDoorTop * 0.7f, width * 0.5f}, {0.01f, 0.3f, width - 0.14f},
        kWalnut);
    box(hinge, "PanelBottom", {-0.005f, kDoorTop * 0.25f, width * 0.5f},
        {0.01f, 0.3f, width - 0.14f}, kWalnut);
    shape(hinge, "Knob", Renderer::Mesh::Sphere, {0.0f, 0.48f, width - 0.07f}, glm::vec3(0.05f),
          kBrass);
    swinging(hinge);
    t.Child(std::move(hinge));
}

void OfficeLook::BossCorner(Template& t) {
    // The piece stands 0.1 up: its floor is at local y = -0.1. The outer
    // corner is local (+x, -z); the boss looks out along the diagonal.
    constexpr float kFloor = -0.1f;
    box(t, "CarpetEdge", {0.0f, kFloor + 0.006f, 0.0f}, {0.96f, 0.012f, 0.96f}, kCarpetEdge);
    // Its top is at -0.084 against -0.088 for the edge carpet, so the red lies visibly on the gold
    // and leaves a border 0.05 wide.
    box(t, "Carpet", {0.0f, kFloor + 0.01f, 0.0f}, {0.86f, 0.012f, 0.86f}, kCarpet);
    const float wallY = kFloor + OfficeLook::kWallHeight * 0.5f;
    // Written out instead of using wallSlab, which can only build along the -x edge. Both walls
    // match the obstacles in makeBoss and run from y = -0.1 to 1.1.
    box(t, "WallA", {0.0f, wallY, -0.45f}, {1.0f, OfficeLook::kWallHeight, 0.1f}, kWallCream);
    box(t, "WallB", {0.45f, wallY, 0.0f}, {0.1f, OfficeLook::kWallHeight, 1.0f}, kWallCream);
    box(t, "CapA", {0.0f, kFloor + kH + 0.01f, -0.45f}, {1.0f, 0.02f, 0.11f}, kTrim);
    box(t, "CapB", {0.45f, kFloor + kH + 0.01f, 0.0f}, {0.11f, 0.02f, 1.0f}, kTrim);
    // A framed picture on each wall.
    box(t, "PictureA", {-0.1f, kFloor + 0.8f, -0.395f}, {0.3f, 0.22f, 0.01f}, kSignYellow);
    box(t, "PictureAInner", {-0.1f, kFloor + 0.8f, -0.389f}, {0.24f, 0.16f, 0.01f}, kChairTeal);

    // The boss, seated behind the big desk, the chair's back in the corner.
    Template boss;
    boss.name = "Boss";
    boss.position = {0.3f, kFloor, -0.3f};
    // Turns the boss's local +z, the way he faces, towards (-x, +z), straight out of the corner.
    // Everything below is in this turned space, with y = 0 at the piece's floor.
    boss.rotation = engine::Mathf::EulerDegrees({0.0f, -45.0f, 0.0f});
    box(boss, "ChairBack", {0.0f, 0.5f, -0.12f}, {0.34f, 0.5f, 0.06f}, kLeather);
    box(boss, "ChairSeat", {0.0f, 0.25f, 0.0f}, {0.32f, 0.07f, 0.28f}, kLeather);
    box(boss, "ChairFoot", {0.0f, 0.11f, 0.0f}, {0.06f, 0.22f, 0.06f}, kMetal);
    box(boss, "Body", {0.0f, 0.45f, -0.02f}, {0.3f, 0.34f, 0.2f}, kSuit);
    box(boss, "Shirt", {0.0f, 0.52f, 0.08f}, {0.1f, 0.18f, 0.01f}, kShirt);
    // Shirt and tie are layered in small steps: the suit ends at z = 0.08, the shirt at 0.085 and
    // the tie at 0.092, so each shows in front of the last.
    box(boss, "Tie", {0.0f, 0.5f, 0.087f}, {0.035f, 0.15f, 0.01f}, kTie);
    box(boss, "Lap", {0.0f, 0.3f, 0.1f}, {0.26f, 0.08f, 0.22f}, kSuit);
    box(boss, "ArmL", {-0.17f, 0.44f, 0.08f}, {0.07f, 0.08f, 0.26f}, kSuit);
    box(boss, "ArmR", {0.17f, 0.44f, 0.08f}, {0.07f, 0.08f, 0.26f}, kSuit);
    shape(boss, "Head", Renderer::Mesh::Sphere, {0.0f, 0.74f, 0.0f}, {0.24f, 0.26f, 0.24f},
          kBossSkin);
    shape(boss, "Hair", Renderer::Mesh::Sphere, {0.0f, 0.76f, -0.03f}, {0.25f, 0.16f, 0.22f},
          kGreyHair);
    shape(boss, "Nose", Renderer::Mesh::Sphere, {0.0f, 0.73f, 0.12f}, glm::vec3(0.04f), kBossSkin);
    // The front corner at local (-0.23, 0.35) lands at x = 0.3 - 0.58 * 0.707, about -0.11, just
    // within the obstacle that starts at kBossDeskMin = -0.12. A wider or deeper desk needs that
    // constant moved as well.
    box(boss, "DeskTop", {0.0f, 0.5f, 0.25f}, {0.46f, 0.05f, 0.2f}, kWalnut);
    box(boss, "DeskFront", {0.0f, 0.26f, 0.33f}, {0.44f, 0.44f, 0.03f}, kWalnut);
    box(boss, "DeskSideL", {-0.2f, 0.24f, 0.25f}, {0.04f, 0.48f, 0.18f}, kWalnut);
    box(boss, "DeskSideR", {0.2f, 0.24f, 0.25f}, {0.04f, 0.48f, 0.18f}, kWalnut);
    box(boss, "Nameplate", {0.0f, 0.55f, 0.32f}, {0.14f, 0.05f, 0.02f}, kBrass);
    box(boss, "Laptop", {-0.1f, 0.53f, 0.23f}, {0.14f, 0.01f, 0.1f}, kMetal, 15.0f);
    // The tallest thing on the desk: its top at 0.595 stays under kBossDeskHeight, 0.6.
    shape(boss, "Mug", Renderer::Mesh::Cylinder, {0.13f, 0.56f, 0.24f}, {0.05f, 0.07f, 0.05f},
          kWhite);
    t.Child(std::move(boss));
}

void OfficeLook::CoffeeMachine(Template& t) {
    // The same 0.01 gap from the wall that makeIdle uses for its obstacle. The counter's 0.24
    // depth and 0.4 width match the values passed there.
    const float back = kInnerX + 0.01f;
    box(t, "Counter", {back + 0.12f, 0.22f, 0.0f}, {0.24f, 0.44f, 0.4f}, kDeskWood);
    box(t, "CounterTop", {back + 0.125f, 0.45f, 0.0f}, {0.25f, 0.02f, 0.42f}, kWalnut);
    box(t, "Body", {back + 0.1f, 0.61f, 0.04f}, {0.2f, 0.3f, 0.24f}, kMetal);
    box(t, "Panel", {back + 0.201f, 0.69f, 0.04f}, {0.004f, 0.08f, 0.16f}, kScreenGlow);
    shape(t, "Light", Renderer::Mesh::Sphere, {back + 0.203f, 0.69f, 0.14f}, glm::vec3(0.025f),
          kRedLight);
    box(t, "Spout", {back + 0.17f, 0.56f, 0.04f}, {0.06f, 0.03f, 0.06f}, kMetal);
    shape(t, "Cup", Renderer::Mesh::Cylinder, {back + 0.17f, 0.49f, 0.04f},
          {0.045f, 0.055f, 0.045f}, kWhite);
    shape(t, "CupB", Renderer::Mesh::Cylinder, {back + 0.15f, 0.49f, -0.14f},
          {0.045f, 0.055f, 0.045f}, kMugRed);
    shape(t, "Beans", Renderer::Mesh::Cylinder, {back + 0.08f, 0.5f, -0.13f}, {0.08f, 0.08f, 0.08f},
          kCoffee);
}

// The backrest's top, 0.3 + 0.12 = 0.42, is kSofaHeight, and the two cushions sit close to the
// idle spots at z = -0.22 and 0.22.
void OfficeLook::Sofa(Template& t) {
    const float back = kInnerX + 0.01f;
    box(t, "Base", {back + 0.12f, 0.1f, 0.0f}, {0.24f, 0.16f, 0.84f}, kSofaBlue);
    box(t, "SeatA", {back + 0.13f, 0.2f, -0.2f}, {0.2f, 0.06f, 0.38f}, kCushion);
    box(t, "SeatB", {back + 0.13f, 0.2f, 0.2f}, {0.2f, 0.06f, 0.38f}, kCushion);
    box(t, "Back", {back + 0.04f, 0.3f, 0.0f}, {0.08f, 0.24f, 0.84f}, kSofaBlue);
    box(t, "ArmA", {back + 0.12f, 0.24f, -0.4f}, {0.24f, 0.12f, 0.05f}, kSofaBlue);
    box(t, "ArmB", {back + 0.12f, 0.24f, 0.4f}, {0.24f, 0.12f, 0.05f}, kSofaBlue);
    box(t, "Pillow", {back + 0.1f, 0.3f, 0.27f}, {0.05f, 0.13f, 0.13f}, kSignYellow, 10.0f);
    // Hangs on the wall, so it is measured from kInnerX and not from back, and lies above the
    // sofa's obstacle.
    box(t, "Frame", {kInnerX + 0.006f, 0.75f, 0.0f}, {0.012f, 0.22f, 0.36f}, kWalnut);
    box(t, "Art", {kInnerX + 0.013f, 0.75f, 0.0f}, {0.004f, 0.17f, 0.31f}, kSunOrange);
}

void OfficeLook::Plant(Template& t) {
    // The 0.01 wall gap plus half of the 0.2 depth given to makeIdle, so the pot is centred on its
    // obstacle.
    const float x = kInnerX + 0.11f;
    shape(t, "Pot", Renderer::Mesh::Cylinder, {x, 0.12f, 0.0f}, {0.2f, 0.24f, 0.2f},
          kPotTerracotta);
    shape(t, "Rim", Renderer::Mesh::Cylinder, {x, 0.245f, 0.0f}, {0.22f, 0.03f, 0.22f},
          kPotTerracotta);
    shape(t, "Stem", Renderer::Mesh::Cylinder, {x, 0.35f, 0.0f}, {0.025f, 0.2f, 0.025f}, kWalnut);
    shape(t, "LeavesA", Renderer::Mesh::Sphere, {x, 0.55f, 0.0f}, {0.26f, 0.34f, 0.26f},
          kLeafGreen);
    shape(t, "LeavesB", Renderer::Mesh::Sphere, {x + 0.04f, 0.66f, 0.06f}, {0.18f, 0.24f, 0.18f},
          kLeafLight);
    // The highest leaves: 0.7 + 0.1 gives kPlantHeight, 0.8.
    shape(t, "LeavesC", Renderer::Mesh::Sphere, {x - 0.02f, 0.7f, -0.07f}, {0.14f, 0.2f, 0.14f},
          kLeafGreen);
}

void OfficeLook::WaterCooler(Template& t) {
    const float x = kInnerX + 0.11f;
    box(t, "Stand", {x, 0.24f, 0.0f}, {0.2f, 0.48f, 0.2f}, kWhite);
    box(t, "Tap", {x + 0.105f, 0.38f, 0.0f}, {0.02f, 0.04f, 0.06f}, kChairTeal);
    shape(t, "Bottle", Renderer::Mesh::Cylinder, {x, 0.6f, 0.0f}, {0.17f, 0.24f, 0.17f},
          kWaterBlue);
    // The parts are stacked without gaps: stand to 0.48, bottle to 0.72, cap to 0.74, which is
    // kWaterCoolerHeight.
    shape(t, "Cap", Renderer::Mesh::Cylinder, {x, 0.73f, 0.0f}, {0.08f, 0.02f, 0.08f}, kChairTeal);
    shape(t, "Cups", Renderer::Mesh::Cylinder, {x + 0.07f, 0.18f, 0.11f}, {0.05f, 0.12f, 0.05f},
          kPaper);
}

}  // namespace game
