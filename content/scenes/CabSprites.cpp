/*
 * Paints the cab's dials, levers, plates and icons in code, each as a list of shapes handed to
 * SpritePainter::Deferred. Later shapes cover earlier ones, so the order of calls in a painter is
 * the order of its layers, back to front, with y growing upwards. Each sprite is built at the
 * first request and kept in a function-local static, so callers share one object; dials depend on
 * a Scale and are kept in a list instead. Parts meant to be coloured by their user are painted
 * white.
 */
#include "content/scenes/CabSprites.h"

#include <cmath>
#include <utility>
#include <vector>

#include "content/scenes/SpritePainter.h"
#include "engine/core/Mathf.h"

namespace metro::content {

namespace {

using eng::Color;
using eng::Vector2;

// The two metals are shared by the dial's bezel and the needle's hub, so changing one here keeps
// the two matching.
const Color kWhite = Color::white();
const Color kMetalLight = Color::Hex(0xd9dde2);
const Color kMetalDark = Color::Hex(0x4a5058);
const Color kRed = Color::Hex(0xff4b2b);

// Icons are drawn 64 units square, four pixels a unit.
constexpr float kIcon = 64.0f;
constexpr float kIconScale = 3.0f;

}  // namespace

Vector2 CabSprites::Scale::Direction(float mark) const {
    // Angles run anticlockwise from straight up: 0 gives (0, 1), 90 gives (-1, 0), which is left.
    // A dial that reads clockwise therefore needs a negative step_angle.
    const float a = (zero_angle + step_angle * mark) * eng::Mathf::Deg2Rad;
    return {-std::sin(a), std::cos(a)};
}

namespace {

// Paints from the rim inwards and then the scale on top: bezel, groove, face, red zone, ticks. The
// ticks come last so that they stay visible across the red zone.
void DrawDial(SpritePainter& p, const CabSprites::Scale& s) {
    constexpr float half = CabSprites::kDialUnits / 2.0f;
    const Vector2 c{half, half};
    // The bezel: a chrome ring lit from above with a dark groove inside it.
    p.LitCircle(c, half - 1.0f, kMetalLight, kMetalDark);
    // Light and dark swap places against the bezel, which makes this ring look sunk rather than
    // raised.
    p.LitCircle(c, half - 7.0f, Color::Hex(0x2a2e33), Color::Hex(0x9aa1a9));
    p.ShadedCircle(c, half - 10.0f, Color::Hex(0x1d232a), Color::Hex(0x0b0e11));
    const float outer = half - 16.0f;
    const float last = float(s.marks - 1);
    // A negative red_from means the dial has no red zone; otherwise the zone runs from that mark
    // to the last one.
    if (s.red_from >= 0.0f) {
        const float a0 = s.zero_angle + s.step_angle * s.red_from;
        const float a1 = s.zero_angle + s.step_angle * last;
        // The ends are sorted because a negative step turns them round. With zero_angle 120,
        // step_angle -30, red_from 6 and 9 marks they are -60 and -120, passed as -120 and -60.
        p.Arc(c, outer + 1.0f, outer - 7.0f, std::min(a0, a1), std::max(a0, a1),
              Color::Hex(0xd8301f, 0.9f));
    }
    // This counts the gaps, and the loop draws one line more. Nine marks with minor = 1 give 16
    // gaps and 17 lines, where i = 3 stands at mark 1.5 and is a short one.
    const int ticks = (s.marks - 1) * (s.minor + 1);
    for (int i = 0; i <= ticks; ++i) {
        const float mark = float(i) / float(s.minor + 1);
        const bool major = i % (s.minor + 1) == 0;
        const Vector2 d = s.Direction(mark);
        const float inner = major ? outer - 16.0f : outer - 8.0f;
        p.Line(c + d * inner, c + d * outer, major ? 3.2f : 1.6f,
               major ? kWhite : Color::Hex(0xb8c0c8));
    }
}

// Exact float comparison is enough here, as the stored scale is a plain copy of the one asked for.
// A field added to Scale that changes the picture must be compared here too, or two different
// dials would share one sprite.
bool SameScale(const CabSprites::Scale& a, const CabSprites::Scale& b) {
    return a.zero_angle == b.zero_angle && a.step_angle == b.step_angle && a.marks == b.marks &&
           a.minor == b.minor && a.red_from == b.red_from;
}

}  // namespace

// Looks through the kept dials and adds one only when no scale matches. Entries are never removed,
// so a scale that varied from call to call would make the list grow. The painter captures its own
// copy of the scale and does not depend on the caller's.
std::shared_ptr<const eng::Sprite> CabSprites::Dial(const Scale& s) {
    // Every ride shows the same few dials: each is drawn once and kept for the run.
    static std::vector<std::pair<Scale, std::shared_ptr<const eng::Sprite>>> dials;
    for (const auto& [scale, sprite] : dials)
        if (SameScale(scale, s)) return sprite;
    // 400 pixels: sharp up to 1.6 times the 1280×720 size.
    auto sprite = SpritePainter::Deferred({kDialUnits, kDialUnits}, 2.0f,
                                          [s](SpritePainter& p) { DrawDial(p, s); });
    dials.emplace_back(s, sprite);
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::Needle() {
    static const auto sprite = SpritePainter::Deferred(kNeedleUnits, 4.0f, [](SpritePainter& p) {
        const Vector2 size = kNeedleUnits;
        const float cx = size.x / 2.0f, pivot = size.y * kNeedlePivot;
        // The blade narrows from 8 units at the pivot to 1.8 at the tip, which stops 2 units short
        // of the sprite's top edge.
        const Vector2 body[] = {{cx - 4.0f, pivot},
                                {cx - 0.9f, size.y - 2.0f},
                                {cx + 0.9f, size.y - 2.0f},
                                {cx + 4.0f, pivot}};
        // The tail shares the blade's edge at the pivot and widens to 10 units below it. The pivot
        // height comes from kNeedlePivot, so both parts move together if that changes.
        const Vector2 tail[] = {
            {cx - 4.0f, pivot}, {cx + 4.0f, pivot}, {cx + 5.0f, 2.0f}, {cx - 5.0f, 2.0f}};
        p.Polygon(tail, Color::Hex(0x8c1e10));
        p.Polygon(body, kRed);
        p.Line({cx, pivot}, {cx, size.y - 8.0f}, 1.2f, Color::Hex(0xffb59e));
    });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::Hub() {
    static const auto sprite = SpritePainter::Deferred({32, 32}, 5.0f, [](SpritePainter& p) {
        // Shadow and cap both reach y = 30 at the top, but the shadow goes down to 0 and the cap
        // only to 2, so the shadow shows mainly below.
        p.Circle({16, 15}, 15.0f, Color(0, 0, 0, 0.45f));  // a little shadow below
        p.LitCircle({16, 16}, 14.0f, kMetalLight, kMetalDark);
        p.LitCircle({16, 16}, 9.0f, Color::Hex(0x3b4047), Color::Hex(0xa7aeb6));
    });
    return sprite;
}

namespace {

// A nine-slice plate `size` units big: a rim shaded from `rim_top` to `rim_bottom`, and
// `inset` units inside it a face shaded from `face_top` to `face_bottom`.
std::shared_ptr<const eng::Sprite> Plate(Vector2 size, float radius, float inset, Color rim_top,
                                         Color rim_bottom, Color face_top, Color face_bottom) {
    // The last argument is the nine-slice border. It must cover the rounded corner, or the corner
    // would be stretched with the middle: a radius of 12 gives 16, leaving 16 of 48 units to
    // stretch.
    return SpritePainter::Deferred(
        size, 4.0f,
        [=](SpritePainter& p) {
            p.RoundRect({0.5f, 0.5f}, size - Vector2{0.5f, 0.5f}, radius, rim_top, rim_bottom);
            // The face's radius shrinks with the inset so that both corners share a centre. With
            // radius 12 and inset 2.5 the rim's centre lies at 0.5 + 12 = 12.5 and the face's at
            // 2.5 + 10 = 12.5, which keeps the rim evenly wide round the corner.
            p.RoundRect({inset, inset}, size - Vector2{inset, inset}, radius - inset + 0.5f,
                        face_top, face_bottom);
        },
        radius + 4.0f);
}

}  // namespace

// A rim light at the top and dark at the bottom makes the plate stand out; PanelPlate and
// LeverSlot turn this round and look sunk.
std::shared_ptr<const eng::Sprite> CabSprites::ButtonPlate() {
    static const auto sprite =
        Plate({48, 48}, 12.0f, 2.5f, Color::Hex(0x6f7c89), Color::Hex(0x15191e),
              Color::Hex(0x3d4855), Color::Hex(0x222931));
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::PanelPlate() {
    static const auto sprite =
        Plate({48, 48}, 14.0f, 2.0f, Color::Hex(0x05070a, 0.9f), Color::Hex(0x3a4350, 0.9f),
              Color::Hex(0x141920, 0.9f), Color::Hex(0x1c232c, 0.9f));
    return sprite;
}

// The white face takes a multiplying tint unchanged, while the rim, greyed to 0.7 towards the
// bottom, gives a darker edge of the same colour.
std::shared_ptr<const eng::Sprite> CabSprites::TintPlate() {
    static const auto sprite =
        Plate({48, 48}, 14.0f, 2.0f, kWhite, Color(0.7f, 0.7f, 0.7f, 1), kWhite, kWhite);
    return sprite;
}

// The borders of 16 units on either side use up the whole width of 32, so only the height has a
// middle part to stretch.
std::shared_ptr<const eng::Sprite> CabSprites::LeverSlot() {
    static const auto sprite =
        Plate({32, 48}, 12.0f, 2.5f, Color::Hex(0x000000), Color::Hex(0x4b5561),
              Color::Hex(0x07090b), Color::Hex(0x14181d));
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::LeverNotches() {
    // About the size it is shown: 40 units wide over the handle's 350 units of travel.
    static const auto sprite = SpritePainter::Deferred({40.0f, 350.0f}, 2.0f, [](SpritePainter& p) {
        const Vector2 size{40.0f, 350.0f};
        for (int i = 0; i <= 10; ++i) {
            // Eleven notches, one per tenth of the travel, run from y = 1 to y = 349, 34.8 units
            // apart. The margin of one unit keeps the end lines inside the sprite.
            const float y = 1.0f + (size.y - 2.0f) * float(i) / 10.0f;
            // True for notches 0, 5 and 10, so both ends and the middle get the longer, thicker
            // lines.
            const bool half = i % 5 == 0;
            const float w = half ? 19.0f : 12.0f;
            p.Line({1.5f, y}, {w, y}, half ? 2.2f : 1.4f, kWhite);
            p.Line({size.x - w, y}, {size.x - 1.5f, y}, half ? 2.2f : 1.4f, kWhite);
        }
    });
    return sprite;
}

// The first call builds both handles, whichever one is asked for; they differ only in the accent
// colour, green for speed and red for the brake.
std::shared_ptr<const eng::Sprite> CabSprites::LeverHandle(bool brake) {
    auto draw = [](Color accent) {
        return SpritePainter::Deferred({100, 44}, 3.0f, [accent](SpritePainter& p) {
            p.RoundRect({2, 0.5f}, {98, 41}, 12.0f, Color(0, 0, 0, 0.5f));  // shadow
            p.RoundRect({2, 3}, {98, 43.5f}, 12.0f, Color::Hex(0xf2f4f6), Color::Hex(0x69727c));
            p.RoundRect({6, 7}, {94, 39.5f}, 9.0f, Color::Hex(0xc4cad0), Color::Hex(0x8a939c));
            // Grip ridges either side and the lever's colour in the middle.
            for (float x : {14.0f, 20.0f, 80.0f, 86.0f})
                p.Line({x, 13}, {x, 34}, 2.0f, Color::Hex(0x5d656e));
            // The accent's lower colour is worked out from the upper one at 0.7 of each channel,
            // so a new accent needs only one value.
            p.RoundRect({30, 15}, {70, 31}, 6.0f, accent,
                        Color(accent.r * 0.7f, accent.g * 0.7f, accent.b * 0.7f, 1.0f));
        });
    };
    static const auto speed = draw(Color::Hex(0x2fbf57));
    static const auto brake_handle = draw(Color::Hex(0xe0402b));
    return brake ? brake_handle : speed;
}

std::shared_ptr<const eng::Sprite> CabSprites::SwitchKnob() {
    static const auto sprite = SpritePainter::Deferred({64, 40}, 4.0f, [](SpritePainter& p) {
        // The shadow is the knob's own shape moved 2.5 units down, and must be painted before it.
        p.RoundRect({1, 0.5f}, {63, 37}, 10.0f, Color(0, 0, 0, 0.5f));
        p.RoundRect({1, 3}, {63, 39.5f}, 10.0f, Color::Hex(0xf0f2f4), Color::Hex(0x6b747e));
        p.RoundRect({5, 7}, {59, 35.5f}, 7.0f, Color::Hex(0xc6ccd2), Color::Hex(0x8d959e));
        p.Line({16, 21}, {48, 21}, 3.0f, Color::Hex(0x59616a));
    });
    return sprite;
}

// --- Icons --------------------------------------------------------------------------------

namespace {

// The doorway with two leaves, `gap` units apart in the middle.
std::shared_ptr<const eng::Sprite> Doors(float gap) {
    // The gap is captured by value, and each caller keeps its own sprite, so the closed and open
    // doors are two separate pictures from one painter.
    return SpritePainter::Deferred({kIcon, kIcon}, kIconScale, [gap](SpritePainter& p) {
        const float frame = 3.5f;
        p.Line({6, 4}, {6, 60}, frame, kWhite);
        p.Line({58, 4}, {58, 60}, frame, kWhite);
        p.Line({6, 60}, {58, 60}, frame, kWhite);
        // Leaves keep their outer edges and lose width in the middle. A gap of 26 gives 11 units
        // each, from 9 to 20 and from 44 to 55.
        const float half = 24.0f - gap / 2.0f;  // each leaf's width
        p.RoundRect({9, 5}, {9 + half, 57}, 2.5f, kWhite);
        p.RoundRect({55 - half, 5}, {55, 57}, 2.5f, kWhite);
        // Windows in the leaves.
        const Color glass(0.2f, 0.24f, 0.3f, 1.0f);
        // The windows follow the leaf's width and keep 4 units of it on either side: at a width of
        // 11 the left one runs from 13 to 16. A leaf of 8 units or less would leave no window.
        p.RoundRect({13, 32}, {5 + half, 52}, 2.0f, glass);
        p.RoundRect({59 - half, 32}, {51, 52}, 2.0f, glass);
        // The arrows span x = 22 to 42, which fits the opening between 20 and 44 that a gap of 26
        // leaves.
        if (gap > 0.0f) {  // arrows: the leaves slide apart
            p.Line({26, 18}, {38, 18}, 2.5f, kWhite);
            const Vector2 left[] = {{22, 18}, {27, 22}, {27, 14}};
            const Vector2 right[] = {{42, 18}, {37, 22}, {37, 14}};
            p.Polygon(left, kWhite);
            p.Polygon(right, kWhite);
        }
    });
}

}  // namespace

std::shared_ptr<const eng::Sprite> CabSprites::DoorsClosed() {
    static const auto sprite = Doors(0.0f);
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::DoorsOpen() {
    static const auto sprite = Doors(26.0f);
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::Headlight() {
    static const auto sprite =
        SpritePainter::Deferred({kIcon, kIcon}, kIconScale, [](SpritePainter& p) {
            // A lamp seen from the side, its beams to the right.
            const Vector2 lamp[] = {{6, 32}, {14, 48}, {28, 52}, {28, 12}, {14, 16}};
            p.Polygon(lamp, kWhite);
            p.RoundRect({26, 12}, {31, 52}, 2.0f, kWhite);
            for (int i = 0; i < 5; ++i) {
                // Five beams start at y = 14, 23, 32, 41 and 50, and each drops 4 units on its way
                // right, so they point slightly down.
                const float y = 14.0f + 9.0f * float(i);
                p.Line({38, y}, {58, y - 4.0f}, 4.0f, kWhite);
            }
        });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::Camera() {
    static const auto sprite =
        SpritePainter::Deferred({kIcon, kIcon}, kIconScale, [](SpritePainter& p) {
            p.RoundRect({4, 12}, {60, 50}, 7.0f, kWhite);
            p.RoundRect({18, 46}, {34, 55}, 3.0f, kWhite);
            // The lens is a dark disc with a smaller white one on it, leaving a dark ring 4.5
            // units wide. Without the dark parts the icon would be a plain white outline.
            p.Circle({32, 31}, 13.0f, Color(0.15f, 0.18f, 0.22f, 1));
            p.Circle({32, 31}, 8.5f, kWhite);
            p.Circle({52, 44}, 2.5f, Color(0.15f, 0.18f, 0.22f, 1));
        });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::Horn() {
    static const auto sprite =
        SpritePainter::Deferred({kIcon, kIcon}, kIconScale, [](SpritePainter& p) {
            // A trumpet horn: the mouthpiece on the left, the bell opening to the right.
            p.RoundRect({4, 26}, {14, 38}, 2.0f, kWhite);
            // The bell starts at x = 12, inside the mouthpiece that ends at 14, and runs under the
            // rim at 38, so no seam shows between the parts.
            const Vector2 bell[] = {{12, 28}, {12, 36}, {40, 44}, {40, 20}};
            p.Polygon(bell, kWhite);
            p.RoundRect({38, 14}, {44, 50}, 2.5f, kWhite);
            // Sound waves.
            p.Arc({44, 32}, 12.0f, 8.5f, -140.0f, -40.0f, kWhite);
            // Arc angles count as in Scale::Direction, so -90 points right and both waves are
            // centred on it. The outer one spans 90 degrees against the inner one's 100.
            p.Arc({44, 32}, 20.0f, 16.5f, -135.0f, -45.0f, kWhite);
        });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::PauseIcon() {
    static const auto sprite =
        SpritePainter::Deferred({kIcon, kIcon}, kIconScale, [](SpritePainter& p) {
            p.RoundRect({16, 12}, {27, 52}, 3.0f, kWhite);
            p.RoundRect({37, 12}, {48, 52}, 3.0f, kWhite);
        });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::StationDot() {
    static const auto sprite = SpritePainter::Deferred({32, 32}, 4.0f, [](SpritePainter& p) {
        // Discs painted from large to small leave rings: 2.5 units of dark edge, 5.5 of white, and
        // a yellow middle.
        p.Circle({16, 16}, 15.0f, Color::Hex(0x10151b));
        p.Circle({16, 16}, 12.5f, kWhite);
        p.Circle({16, 16}, 7.0f, Color::Hex(0xffc21a));
    });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::TrainMark() {
    static const auto sprite = SpritePainter::Deferred({32, 40}, 4.0f, [](SpritePainter& p) {
        // The train seen from above, nose up.
        const Vector2 nose[] = {{4, 22}, {16, 38}, {28, 22}};
        p.Polygon(nose, kWhite);
        // The body reaches up to y = 24 and overlaps the nose, which starts at 22, so the two join
        // into one white shape.
        p.RoundRect({4, 2}, {28, 24}, 3.0f, kWhite);
        p.RoundRect({9, 18}, {23, 26}, 2.0f, Color::Hex(0x2c3540));
    });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::HighlightRing() {
    static const auto sprite = SpritePainter::Deferred(
        {48, 48}, 4.0f,
        [](SpritePainter& p) {
            for (int i = 0; i < 6; ++i) {  // the glow: faint rims, fainter outward
                // From i = 0 to 5 the rim moves inwards from 0.5 to 5.5 and its opacity grows from
                // 0.1 to 0.5. The radius falls by the same step, so all six corners keep their
                // centre at 18.5, within the nine-slice border of 20.
                const float out = 0.5f + float(i);
                p.RoundRing({out, out}, {48 - out, 48 - out}, 18.0f - float(i), 1.0f,
                            Color(1, 1, 1, 0.1f + 0.08f * float(i)));
            }
            p.RoundRing({6, 6}, {42, 42}, 12.0f, 3.5f, kWhite);
        },
        20.0f);
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::Lamp() {
    static const auto sprite = SpritePainter::Deferred({64, 64}, 4.0f, [](SpritePainter& p) {
        p.Circle({32, 32}, 31.0f, Color::Hex(0x111111));
        // The glass goes from white to grey so that a tint can colour it, and the near-black disc
        // behind it leaves a rim 5 units wide. The highlight sits up and to the left.
        p.ShadedCircle({32, 32}, 26.0f, kWhite, Color(0.55f, 0.55f, 0.55f, 1));
        p.Circle({25, 40}, 7.0f, Color(1, 1, 1, 0.7f));
    });
    return sprite;
}

std::shared_ptr<const eng::Sprite> CabSprites::LimitSign() {
    static const auto sprite = SpritePainter::Deferred({64, 64}, 4.0f, [](SpritePainter& p) {
        p.Circle({32, 32}, 31.5f, Color::Hex(0xe6e6e6));
        // The red disc shows as a ring 6.5 units wide once the white one covers its middle, which
        // stays blank.
        p.Circle({32, 32}, 29.5f, Color::Hex(0xd81e1e));
        p.Circle({32, 32}, 23.0f, kWhite);
    });
    return sprite;
}

}  // namespace metro::content
