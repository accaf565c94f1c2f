// The system's symbol images that the program names, drawn as the system
// draws them at the regular text size.
#include <cmath>
#include <functional>
#include <map>

#include "platform/appkit/GraphicsContext.hpp"
#include "platform/appkit/Image.hpp"

namespace zelvana::platform {

namespace {

// A symbol's square at 13-point text; a circle lies a little inside it.
constexpr double kSide = 15;
constexpr double kCircleInset = 0.7;
// Symbols are vector shapes; two pixels a point keeps their edges smooth on
// a Retina display and when drawn smaller.
constexpr int kPixelsPerPoint = 2;
// The cross: half its reach from the centre along each axis, and the
// stroke's width at the regular weight.
constexpr double kCrossReach = 2.7;
constexpr double kStrokeWidth = 1.6;
constexpr double kOutlineWidth = 1.2;

Rect circleRect() {
    return Rect::make(kCircleInset, kCircleInset, kSide - 2 * kCircleInset,
                      kSide - 2 * kCircleInset);
}

BezierPath cross() {
    const double c = kSide / 2;
    BezierPath path;
    path.moveTo({c - kCrossReach, c - kCrossReach});
    path.lineTo({c + kCrossReach, c + kCrossReach});
    path.moveTo({c - kCrossReach, c + kCrossReach});
    path.lineTo({c + kCrossReach, c - kCrossReach});
    return path;
}

// A filled circle with the cross cut out of it, letting through what lies under.
void drawFilledCircleWithCross(GraphicsContext& context) {
    context.setFillColor(Color::black());
    context.fill(BezierPath::oval(circleRect()));
    context.setCompositingOperation(CompositingOperation::copy);
    context.setStrokeColor(Color::clear());
    context.setLineCapStyle(GraphicsContext::LineCapStyle::round);
    context.stroke(cross(), kStrokeWidth);
}

// The outlined circle with the cross inside it.
void drawCircleWithCross(GraphicsContext& context) {
    context.setStrokeColor(Color::black());
    const double half = kOutlineWidth / 2;
    context.stroke(BezierPath::oval(circleRect().insetBy(half, half)), kOutlineWidth);
    context.setLineCapStyle(GraphicsContext::LineCapStyle::round);
    context.stroke(cross(), kStrokeWidth);
}

// The pencil lies at 45 degrees, its tip at the bottom left: a point along
// its axis, `along` from the tip and `across` to one side.
constexpr double kPencilHalfWidth = 2;
constexpr double kPencilLength = 15;
constexpr double kPencilConeLength = 3.8;
constexpr double kPencilLeadLength = 1.6;
constexpr double kPencilCapLength = 3;

Point onPencil(double along, double across) {
    const Point tip{2, 13};
    const double r = std::sqrt(0.5);
    return {tip.x + (along + across) * r, tip.y + (across - along) * r};
}

// The outlined body with its cone, the cap's band, and the filled lead.
void drawPencil(GraphicsContext& context) {
    const double w = kPencilHalfWidth;
    const double cone = kPencilConeLength;
    const double band = kPencilLength - kPencilCapLength;
    BezierPath outline;
    outline.moveTo(onPencil(0, 0));
    outline.lineTo(onPencil(cone, w));
    outline.lineTo(onPencil(kPencilLength, w));
    outline.lineTo(onPencil(kPencilLength, -w));
    outline.lineTo(onPencil(cone, -w));
    outline.closePath();
    outline.moveTo(onPencil(cone, w));
    outline.lineTo(onPencil(cone, -w));
    outline.moveTo(onPencil(band, w));
    outline.lineTo(onPencil(band, -w));
    context.setStrokeColor(Color::black());
    context.stroke(outline, kOutlineWidth);
    const double lead = w * kPencilLeadLength / cone;
    BezierPath point;
    point.moveTo(onPencil(0, 0));
    point.lineTo(onPencil(kPencilLeadLength, lead));
    point.lineTo(onPencil(kPencilLeadLength, -lead));
    point.closePath();
    context.setFillColor(Color::black());
    context.fill(point);
}

using Drawing = std::function<void(GraphicsContext&)>;

const std::map<std::string, Drawing>& symbols() {
    static const std::map<std::string, Drawing> table{
        {"x.circle.fill", drawFilledCircleWithCross},
        {"x.circle", drawCircleWithCross},
        {"pencil", drawPencil},
    };
    return table;
}

// Drawn once for the process, as the system keeps its symbols: every space's
// anchor asks for its close symbol, and copies share their pixels.
const std::map<std::string, Image>& drawnSymbols() {
    static const std::map<std::string, Image> images = [] {
        std::map<std::string, Image> drawn;
        const int pixels = static_cast<int>(kSide) * kPixelsPerPoint;
        for (const auto& [name, draw] : symbols()) {
            Image image(Size{kSide, kSide}, pixels, pixels);
            {
                GraphicsContext context(image);
                draw(context);
            }
            image.setTemplate(true);
            drawn.emplace(name, std::move(image));
        }
        return drawn;
    }();
    return images;
}

}  // namespace

std::optional<Image> Image::systemSymbol(const std::string& name,
                                         std::string accessibilityDescription) {
    const auto symbol = drawnSymbols().find(name);
    if (symbol == drawnSymbols().end()) return std::nullopt;
    Image image = symbol->second;
    image.setAccessibilityDescription(std::move(accessibilityDescription));
    return image;
}

}  // namespace zelvana::platform
