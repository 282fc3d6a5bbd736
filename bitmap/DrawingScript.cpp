#include "bitmap/DrawingScript.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "bitmap/BitmapColor.h"
#include "bitmap/DrawTools.h"
#include "core/LangMenuText.h"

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

struct Figure {
    char letter = 0;
    std::vector<float> numbers;
    std::vector<float> more;  // further points of L, M and N
};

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

ScriptRunResult RunDrawingScript(const std::string& text, QImage& picture, const ScriptEnvironment& env) {
    ScriptRunResult result;
    if (picture.format() != QImage::Format_RGB32) picture = picture.convertToFormat(QImage::Format_RGB32);
    const int W = picture.width(), H = picture.height();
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
        bool wellFormed = take > 0;
        for (int k = 0; k < take; ++k) {
            float v = 0;
            if (!ReadScriptNumber(v, rest)) {
                wellFormed = false;
                break;
            }
            nums.push_back(v);
        }
        if (letter == 'L' || letter == 'M' || letter == 'N') {
            int points = static_cast<int>(nums.size()) / 2;
            for (;;) {
                const std::string copy = rest;
                float x = 0, y = 0;
                const bool okX = ReadScriptNumber(x, rest);
                const bool okY = okX && ReadScriptNumber(y, rest);
                if (!okX || !okY) {
                    rest = copy;  // a name after the points stays whole
                    break;
                }
                nums.push_back(x), nums.push_back(y);
                if (++points > kMaxScriptPoints) {
                    if (env.message) env.message("Max points is " + std::to_string(kMaxScriptPoints));
                    result.stoppedAtMaxPoints = true;
                    return result;
                }
            }
        }
        if (!wellFormed) continue;

        // Coordinates in pairs (x, y): each within the picture, or the line is refused.
        bool inside = true;
        for (size_t k = 0; k < nums.size() && inside; ++k) {
            const float v = nums[k];
            const int limit = k % 2 == 0 ? W : H;
            if (!std::isfinite(v) || v < -0.5f || v > static_cast<float>(limit) + 0.5f) {
                std::ostringstream msg;
                msg << "Line " << lineNo << ": " << (k % 2 == 0 ? "x" : "y") << " = " << v << " lies outside the picture (0.."
                    << limit << ").";
                result.refused.push_back(msg.str());
                inside = false;
            }
        }
        if (!inside) continue;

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
        QPainter p(&picture);
        MakeExact(p);
        p.setPen(QPen(QColor(pen), 0));
        p.setBrush(QColor(brush));
        // The figure's box covers x1 … x2 − 1: QPainter's outline of (x, y, w, h) covers
        // x … x + w, so one less is given.
        auto box = [&] {
            const int x1 = std::min(pts[0].x(), pts[1].x()), x2 = std::max(pts[0].x(), pts[1].x());
            const int y1 = std::min(pts[0].y(), pts[1].y()), y2 = std::max(pts[0].y(), pts[1].y());
            return QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
        };
        auto angleOf = [&](QPoint c, QPoint through) {
            // Counter-clockwise on the screen, with y downward.
            return std::atan2(-(through.y() - c.y()), static_cast<double>(through.x() - c.x())) * 180 / M_PI;
        };
        switch (letter) {
        case 'R':
            if (box().width() >= 0 && box().height() >= 0) p.drawRect(box());
            break;
        case 'E':
            if (box().width() >= 0 && box().height() >= 0) p.drawEllipse(box());
            break;
        case 'A':
        case 'P': {
            const QRect b = box();
            const QPoint c((pts[0].x() + pts[1].x()) / 2, (pts[0].y() + pts[1].y()) / 2);
            const double a1 = angleOf(c, pts[2]), a2 = angleOf(c, pts[3]);
            double span = std::fmod(a2 - a1 + 720.0, 360.0);
            if (span == 0) span = 360;
            const int s16 = static_cast<int>(std::lround(a1 * 16)), sp16 = static_cast<int>(std::lround(span * 16));
            if (letter == 'A') {
                p.setBrush(Qt::NoBrush);
                p.drawArc(b, s16, sp16);
            } else {
                p.drawPie(b, s16, sp16);
            }
            break;
        }
        case 'L':
            p.drawPolyline(pts.data(), static_cast<int>(pts.size()));
            break;
        case 'M':
            p.drawPolygon(pts.data(), static_cast<int>(pts.size()));
            break;
        case 'N': {
            if ((pts.size() - 1) % 3 != 0) break;
            QPainterPath path(pts[0]);
            for (size_t k = 1; k + 2 < pts.size(); k += 3) path.cubicTo(pts[k], pts[k + 1], pts[k + 2]);
            p.setBrush(Qt::NoBrush);
            p.drawPath(path);
            break;
        }
        default:
            break;
        }
        ++result.drawnLines;
    }
    return result;
}

}  // namespace nodra
