#include "bitmap/DrawingScript.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawTools.h"
#include "core/LangMenuText.h"
#include "core/TextFile.h"

namespace nodra {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// [+-] digits [. digits] [(e|E) [+-] digits], with at least one digit before the exponent.
bool IsDecimal(const std::string& t) {
    size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        size_t e = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++e;
        if (e == 0) return false;
    }
    return i == n;
}

int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// The text of the token ReadScriptNumber takes next, for naming a refused number as typed.
std::string NextToken(const std::string& line) {
    size_t a = 0;
    while (a < line.size() && IsBlank(line[a])) ++a;
    size_t b = line.find(' ', a);
    if (b == std::string::npos) b = line.size();
    while (b > a && IsBlank(line[b - 1])) --b;
    return line.substr(a, b - a);
}

// A number that rounds to a signed 32-bit pixel coordinate. Anything beyond (and the infinity
// that a too large number becomes in single precision) cannot be drawn at any place.
bool FitsCoordinate(float v) {
    if (!std::isfinite(v)) return false;
    const double r = std::nearbyint(static_cast<double>(v));
    return r >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
           r <= static_cast<double>(std::numeric_limits<int32_t>::max());
}

// A corner of a figure in pixels. 64 bits: differences of two 32-bit coordinates fit.
struct Vertex {
    int64_t x, y;
};

// Sets the pixels of the line from a to b, both ends included, that lie on the picture: the
// same pixels the whole line has there, however far its ends lie off it. Each step along the
// longer axis takes the pixel nearest the exact line (a half towards the larger offset from
// a); the first visible step is found by arithmetic, so a line far off the picture costs no
// more than its visible part.
void ClippedLine(QImage& img, Vertex a, Vertex b, QRgb color) {
    const int64_t W = img.width(), H = img.height();
    const bool steep = std::llabs(b.y - a.y) > std::llabs(b.x - a.x);
    // u is the longer axis, v the shorter one.
    const int64_t u0 = steep ? a.y : a.x, v0 = steep ? a.x : a.y;
    const int64_t du = std::llabs(steep ? b.y - a.y : b.x - a.x), dv = std::llabs(steep ? b.x - a.x : b.y - a.y);
    const int64_t su = (steep ? b.y - a.y : b.x - a.x) < 0 ? -1 : 1, sv = (steep ? b.x - a.x : b.y - a.y) < 0 ? -1 : 1;
    const int64_t uEnd = steep ? H : W, vEnd = steep ? W : H;
    // Steps i = 0 … du with u = u0 + su·i on the picture.
    int64_t lo = 0, hi = du;
    if (su > 0) {
        lo = std::max(lo, -u0);
        hi = std::min(hi, uEnd - 1 - u0);
    } else {
        lo = std::max(lo, u0 - (uEnd - 1));
        hi = std::min(hi, u0);
    }
    if (lo > hi) return;
    // The offset along v at step i is floor((2·i·dv + du) / (2·du)); q and r carry it on.
    const int64_t den = 2 * du;
    int64_t q = 0, r = 0;
    if (du > 0) {
        const __int128 num = static_cast<__int128>(2) * lo * dv + du;
        q = static_cast<int64_t>(num / den);
        r = static_cast<int64_t>(num % den);
    }
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    for (int64_t i = lo; i <= hi; ++i) {
        const int64_t u = u0 + su * i, v = v0 + sv * q;
        if (v >= 0 && v < vEnd) {
            const int64_t x = steep ? v : u, y = steep ? u : v;
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = color;
        } else if ((sv > 0) == (v >= vEnd)) {
            break;  // past the far side: it never comes back
        }
        r += 2 * dv;
        if (r >= den) r -= den, ++q;
    }
}

// Fills the figure through `corners` (odd-even, as a polygon) with `brush`, then draws its
// edges with `pen`: closed, or open from the first corner to the last. The painter's fill is
// done scan line by scan line within the picture; the edges are drawn by ClippedLine, so
// both are the same on the picture whether or not the figure reaches past it. (Corners
// beyond ±32767 pixels the painter cuts off first, which may move a filled edge by a pixel.)
void DrawFigure(QImage& img, const std::vector<Vertex>& corners, bool closed, std::optional<QRgb> brush, QRgb pen) {
    if (corners.empty()) return;
    // A figure flat in x or in y covers no pixel centre: only its edges are drawn. (The
    // painter would work through every corner of a flat pie for nothing.)
    const auto [left, right] = std::minmax_element(corners.begin(), corners.end(), [](Vertex a, Vertex b) { return a.x < b.x; });
    const auto [top, bottom] = std::minmax_element(corners.begin(), corners.end(), [](Vertex a, Vertex b) { return a.y < b.y; });
    if (brush && corners.size() > 2 && left->x < right->x && top->y < bottom->y) {
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(corners.size()));
        for (const Vertex& c : corners) polygon << QPointF(static_cast<double>(c.x), static_cast<double>(c.y));
        QPainter p(&img);
        MakeExact(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(*brush));
        p.drawPolygon(polygon, Qt::OddEvenFill);
    }
    pen = Opaque(pen);
    if (corners.size() == 1) ClippedLine(img, corners[0], corners[0], pen);
    for (size_t k = 1; k < corners.size(); ++k) ClippedLine(img, corners[k - 1], corners[k], pen);
    if (closed && corners.size() > 2) ClippedLine(img, corners.back(), corners.front(), pen);
}

// Steps for a curve of radius (or bend) `r` pixels over `turn` radians: each chord lies within
// a quarter pixel of the curve. At most 65536, so that a curve as large as coordinates go
// stays quick; beyond a radius of about 4·10^8 pixels the chords then bend visibly.
int64_t CurveSteps(double r, double turn) {
    if (!(r > 0.5)) return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(turn / (M_PI / 4))));
    const double step = 2 * std::acos(1 - 0.25 / r);
    return std::clamp<int64_t>(static_cast<int64_t>(std::ceil(turn / step)), 1, 65536);
}

// Appends the corners of the arc of the ellipse in the box (x1, y1)-(x2, y2) (covering x1 … x2
// − 1) from where the ray from its centre through `from` meets it, counter-clockwise on the
// screen, to where the ray through `to` does; the same ray twice gives the whole ellipse.
// Each corner is the box's corner plus an offset worked out from the box's size alone, so a
// figure moved by whole pixels has its corners moved by exactly as much.
void ArcPoints(int64_t x1, int64_t y1, int64_t x2, int64_t y2, QPoint from, QPoint to, std::vector<Vertex>& out) {
    const double rx = static_cast<double>(x2 - x1 - 1) / 2, ry = static_cast<double>(y2 - y1 - 1) / 2;
    // The angle of the point of the ellipse on the ray, as in x = rx·cos t, y = −ry·sin t
    // about the centre (y down on the screen). Differences from the box's corner are exact.
    auto angleOf = [&](QPoint through) {
        const double dx = static_cast<double>(through.x() - x1) - rx, dy = static_cast<double>(through.y() - y1) - ry;
        return std::atan2(-dy * rx, dx * ry);
    };
    const double start = angleOf(from);
    double span = std::fmod(angleOf(to) - start + 4 * M_PI, 2 * M_PI);
    if (span <= 0) span = 2 * M_PI;
    const int64_t n = CurveSteps(std::max(rx, ry), span);
    for (int64_t k = 0; k <= n; ++k) {
        const double t = start + span * static_cast<double>(k) / static_cast<double>(n);
        out.push_back({x1 + static_cast<int64_t>(std::floor(rx + rx * std::cos(t) + 0.5)),
                       y1 + static_cast<int64_t>(std::floor(ry - ry * std::sin(t) + 0.5))});
    }
}

// Appends the corners of the cubic Bézier segment from p0 (already in the list) through the
// control points p1 and p2 to p3. Offsets from p0 are worked out from the differences alone.
void BezierPoints(QPoint p0, QPoint p1, QPoint p2, QPoint p3, std::vector<Vertex>& out) {
    const double c1x = static_cast<double>(static_cast<int64_t>(p1.x()) - p0.x()),
                 c1y = static_cast<double>(static_cast<int64_t>(p1.y()) - p0.y());
    const double c2x = static_cast<double>(static_cast<int64_t>(p2.x()) - p0.x()),
                 c2y = static_cast<double>(static_cast<int64_t>(p2.y()) - p0.y());
    const double c3x = static_cast<double>(static_cast<int64_t>(p3.x()) - p0.x()),
                 c3y = static_cast<double>(static_cast<int64_t>(p3.y()) - p0.y());
    // A chord of 1/n of the curve lies within |B''|max / (8 n²) of it, |B''| ≤ 6 × the larger
    // second difference of the control points: a quarter pixel asks n² ≥ 3 × that.
    const double bend = std::max(std::hypot(c2x - 2 * c1x, c2y - 2 * c1y), std::hypot(c3x - 2 * c2x + c1x, c3y - 2 * c2y + c1y));
    const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(std::sqrt(3 * bend))), 1, 65536);
    for (int64_t k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(n), s = 1 - t;
        const double a = 3 * s * s * t, b = 3 * s * t * t, c = t * t * t;
        out.push_back({p0.x() + static_cast<int64_t>(std::floor(a * c1x + b * c2x + c * c3x + 0.5)),
                       p0.y() + static_cast<int64_t>(std::floor(a * c1y + b * c2y + c * c3y + 0.5))});
    }
}

}  // namespace

bool ReadScriptNumber(float& value, std::string& line) {
    line = Trim(line);
    std::string token;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) {
        token = line;
        line.clear();
    } else {
        token = line.substr(0, blank);
        line = line.substr(blank);
    }
    if (!IsDecimal(token)) return false;
    const char* first = token.data() + (token[0] == '+' ? 1 : 0);
    double d = 0;
    const auto r = std::from_chars(first, token.data() + token.size(), d);
    if (r.ec == std::errc::result_out_of_range)
        d = token.find_first_of("eE") != std::string::npos && token.find("-", token.find_first_of("eE")) != std::string::npos
                ? 0.0
                : (token[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    else if (r.ec != std::errc())
        return false;
    // Single precision, as the numbers are held; too large becomes infinite and is refused.
    const float v = static_cast<float>(d);
    value = v;
    return true;
}

void BorderFill(QImage& img, int x, int y, QRgb border, QRgb fill) {
    if (!img.rect().contains(x, y)) return;
    if (img.format() != QImage::Format_RGB32) img = img.convertToFormat(QImage::Format_RGB32);
    border = Opaque(border), fill = Opaque(fill);
    if (Opaque(img.pixel(x, y)) == border) return;
    const int w = img.width(), h = img.height();
    std::vector<uint8_t> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<QPoint> stack{{x, y}};
    seen[static_cast<size_t>(y) * w + x] = 1;
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        reinterpret_cast<QRgb*>(img.scanLine(p.y()))[p.x()] = fill;
        const QPoint next[4] = {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}};
        for (const QPoint& q : next) {
            if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h) continue;
            uint8_t& s = seen[static_cast<size_t>(q.y()) * w + q.x()];
            if (s) continue;
            s = 1;
            if (Opaque(reinterpret_cast<const QRgb*>(img.constScanLine(q.y()))[q.x()]) == border) continue;
            stack.push_back(q);
        }
    }
}

std::string DrawingScriptText(const std::string& bytes) {
    const TextLines lines = SplitTextFile(bytes);
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        text += lines[k];
        text += '\n';
    }
    return text;
}

ScriptRunResult RunDrawingScript(const std::string& text, QImage& picture, const ScriptEnvironment& env) {
    ScriptRunResult result;
    if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
    const int W = picture.width(), H = picture.height();
    // The corners of the figure being drawn; kept from line to line.
    std::vector<Vertex> outline;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '!') continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        std::string rest = line.substr(1);
        if (const size_t bang = rest.find('!'); bang != std::string::npos) rest.erase(bang);

        int take = 0;
        switch (letter) {
        case 'E': case 'R': case 'L': case 'M': case 'N': take = 4; break;
        case 'A': case 'P': take = 8; break;
        case 'X': case 'Y': case 'Z': take = 2; break;
        default: take = 0;
        }
        std::vector<float> nums;
        std::vector<std::string> typed;  // each number as it stands on the line
        bool wellFormed = take > 0;
        for (int k = 0; k < take; ++k) {
            float v = 0;
            std::string token = NextToken(rest);
            if (!ReadScriptNumber(v, rest)) {
                wellFormed = false;
                break;
            }
            nums.push_back(v);
            typed.push_back(std::move(token));
        }
        if (letter == 'L' || letter == 'M' || letter == 'N') {
            int points = static_cast<int>(nums.size()) / 2;
            for (;;) {
                const std::string copy = rest;
                float x = 0, y = 0;
                std::string tokenX = NextToken(rest);
                const bool okX = ReadScriptNumber(x, rest);
                std::string tokenY = NextToken(rest);
                const bool okY = okX && ReadScriptNumber(y, rest);
                if (!okX || !okY) {
                    rest = copy;  // a name after the points stays whole
                    break;
                }
                nums.push_back(x), nums.push_back(y);
                typed.push_back(std::move(tokenX)), typed.push_back(std::move(tokenY));
                if (++points > kMaxScriptPoints) {
                    if (env.message) env.message("Max points is " + std::to_string(kMaxScriptPoints));
                    result.stoppedAtMaxPoints = true;
                    return result;
                }
            }
        }
        if (!wellFormed) continue;

        // Coordinates in pairs (x, y). A figure may reach past the picture: it is drawn cut
        // off at the edges. Only a number no pixel coordinate can hold refuses its line, so
        // that a mistyped exponent never wraps round into a figure somewhere else.
        bool drawable = true;
        for (size_t k = 0; k < nums.size() && drawable; ++k) {
            if (FitsCoordinate(nums[k])) continue;
            result.refused.push_back("Line " + std::to_string(lineNo) + ": " + (k % 2 == 0 ? "x" : "y") + " = " + typed[k] +
                                     " lies beyond the range of pixel coordinates (-2147483648..2147483647).");
            drawable = false;
        }
        if (!drawable) continue;

        // The line's material.
        const std::string name = Trim(rest);
        int32_t materialColor = 0;
        QRgb brush = kWhiteRgb, pen = kBlackRgb;
        if (!name.empty()) {
            materialColor = 255;
            const int index = env.list ? env.list->IndexOf(name) : -1;
            if (index >= 0) {
                if (env.addMaterial) env.addMaterial(index);
                materialColor = env.list->at(index).MyColor;
                brush = pen = RgbFromColorValue(materialColor);
            } else if (env.log) {
                env.log(LangMenuText(403) + ": " + name + "!");
            }
        }
        result.currentMaterialColor = materialColor;

        std::vector<QPoint> pts;
        for (size_t k = 0; k + 1 < nums.size(); k += 2) pts.emplace_back(RoundEven(nums[k]), RoundEven(nums[k + 1]));

        if (letter == 'X') {
            if (picture.rect().contains(pts[0])) picture.setPixel(pts[0], pen);
            ++result.drawnLines;
            continue;
        }
        if (letter == 'Y' || letter == 'Z') {
            BorderFill(picture, pts[0].x(), pts[0].y(), letter == 'Y' ? kBlackRgb : brush, brush);
            ++result.drawnLines;
            continue;
        }
        // The figure's box covers x1 … x2 − 1 and y1 … y2 − 1; empty when x2 ≤ x1 or y2 ≤ y1.
        // Sums and differences of coordinates are taken in 64 bits: a figure far beyond the
        // picture must not wrap round into it.
        const int64_t bx1 = std::min(pts[0].x(), pts[1].x()), bx2 = std::max(pts[0].x(), pts[1].x());
        const int64_t by1 = std::min(pts[0].y(), pts[1].y()), by2 = std::max(pts[0].y(), pts[1].y());
        const bool boxDrawn = bx2 > bx1 && by2 > by1;
        switch (letter) {
        case 'R':
        case 'E': {
            if (!boxDrawn) break;
            QPainter p(&picture);
            MakeExact(p);
            p.setPen(QPen(QColor(pen), 0));
            p.setBrush(QColor(brush));
            if (letter == 'R') {
                // Cut to one pixel beyond each edge: the outline there lies off the picture,
                // and what lies on it is the same as for the whole rectangle. The painter's
                // outline of (x, y, w, h) covers x … x + w, so one less is given.
                const int64_t x1 = std::max<int64_t>(bx1, -1), x2 = std::min<int64_t>(bx2 - 1, W);
                const int64_t y1 = std::max<int64_t>(by1, -1), y2 = std::min<int64_t>(by2 - 1, H);
                if (x1 <= x2 && y1 <= y2)
                    p.drawRect(QRect(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1),
                                     static_cast<int>(y2 - y1)));
            } else {
                // The painter draws the ellipse scan line by scan line within the picture.
                p.drawEllipse(QRectF(static_cast<double>(bx1), static_cast<double>(by1),
                                     static_cast<double>(bx2 - bx1 - 1), static_cast<double>(by2 - by1 - 1)));
            }
            break;
        }
        case 'A':
        case 'P':
            if (!boxDrawn) break;
            outline.clear();
            if (letter == 'P') {
                const double rx = static_cast<double>(bx2 - bx1 - 1) / 2, ry = static_cast<double>(by2 - by1 - 1) / 2;
                outline.push_back({bx1 + static_cast<int64_t>(std::floor(rx + 0.5)),
                                   by1 + static_cast<int64_t>(std::floor(ry + 0.5))});
            }
            ArcPoints(bx1, by1, bx2, by2, pts[2], pts[3], outline);
            DrawFigure(picture, outline, letter == 'P', letter == 'P' ? std::optional<QRgb>(brush) : std::nullopt, pen);
            break;
        case 'L':
        case 'M':
            outline.clear();
            for (const QPoint& q : pts) outline.push_back({q.x(), q.y()});
            DrawFigure(picture, outline, letter == 'M', letter == 'M' ? std::optional<QRgb>(brush) : std::nullopt, pen);
            break;
        case 'N':
            if ((pts.size() - 1) % 3 != 0) break;
            outline.clear();
            outline.push_back({pts[0].x(), pts[0].y()});
            for (size_t k = 1; k + 2 < pts.size(); k += 3) BezierPoints(pts[k - 1], pts[k], pts[k + 1], pts[k + 2], outline);
            DrawFigure(picture, outline, false, std::nullopt, pen);
            break;
        default:
            break;
        }
        ++result.drawnLines;
    }
    return result;
}

}  // namespace nodra
