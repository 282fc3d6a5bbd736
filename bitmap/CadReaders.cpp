/*
 * Turns DXF, HPGL, STL and SVG files into a CadDocument; ReadCadFile picks the reader from the
 * file's suffix. A DXF file is first screened by DxfCountsPlausible, indexed into record offsets
 * by FindDxfRecords and parsed by dxflib, whose callbacks DxfBuilder turns into entities with
 * source ranges taken from the stream position. The builder holds a polyline open until a later
 * callback ends it and expands block insertions only at finish. HPGL is parsed by hand as
 * two-letter instructions, STL as ASCII or binary facets projected onto x-y, and SVG as one entity
 * over its view box; each reader keeps the file bytes as the document's text.
 */
#include "bitmap/CadReaders.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QFile>
#include <QFileInfo>
#include <QSvgRenderer>
#include <QTransform>
#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <sstream>

#include "core/TextFile.h"

namespace nodra {

namespace {

// Entities with a non-finite coordinate, radius or angle are dropped, and these checks decide
// which.
bool Finite(double v) { return std::isfinite(v); }
bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// ------------------------------------------------------------------ DXF

// Where the records of a DXF file begin: a record is a group-code line "0" with the line
// after it (the record's type) and every pair up to the next such line. The file is read in
// pairs of lines from its start, as dxflib reads it. The last entry is the file's end.
struct DxfRecords {
    // Only these three types matter: they let markSource stretch a POLYLINE's range over its
    // VERTEX records and the closing SEQEND.
    enum Type : uint8_t { Other, Polyline, Vertex, SeqEnd };
    std::vector<size_t> starts;
    std::vector<Type> types;
};

// The DXF line at pos, trimmed, with pos moved past its line end; false at the end of the file.
bool NextDxfLine(const QByteArray& bytes, qsizetype& pos, QByteArray& out) {
    const qsizetype n = bytes.size();
    if (pos >= n) return false;
    // A last line without a line end runs to the end of the bytes. Trimming also removes a "\r"
    // and surrounding blanks.
    qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) end = n;
    out = bytes.mid(pos, end - pos).trimmed();
    pos = end + 1;
    return true;
}

DxfRecords FindDxfRecords(const QByteArray& bytes) {
    DxfRecords r;
    const qsizetype n = bytes.size();
    qsizetype pos = 0;
    auto nextLine = [&](QByteArray& out) { return NextDxfLine(bytes, pos, out); };
    QByteArray code, value;
    for (;;) {
        // The offset is taken before the code line, so a record starts at its "0" line. A code
        // line left without a value at the end of the file ends the scan.
        const qsizetype at = pos;
        if (!nextLine(code) || !nextLine(value)) break;
        if (code != "0") continue;
        r.starts.push_back(static_cast<size_t>(at));
        r.types.push_back(value == "POLYLINE" ? DxfRecords::Polyline
                          : value == "VERTEX" ? DxfRecords::Vertex
                          : value == "SEQEND" ? DxfRecords::SeqEnd
                                              : DxfRecords::Other);
    }
    // The closing entry at the file size lets starts[next] be read for the last record.
    r.starts.push_back(static_cast<size_t>(n));
    r.types.push_back(DxfRecords::Other);
    return r;
}

// Receives dxflib's callbacks and fills doc. Entities inside a block definition go to blocks_ and
// reach the document only through finish. A polyline stays in poly_ until flush ends it, which
// another entity, a block boundary or a sequence end triggers. Once the cap is reached, tooMany is
// set instead of adding, and ReadDxf then refuses the file.
class DxfBuilder : public DL_CreationAdapter {
public:
    DxfBuilder(const DxfRecords& records, std::istream& in, size_t fileSize)
        : records_(records), in_(in), fileSize_(fileSize) {}

    CadDocument doc;
    bool tooMany = false;

    void addLayer(const DL_LayerData& data) override {
        const int i = doc.layerIndex(data.name);
        CadLayer& l = doc.layers[static_cast<size_t>(i)];
        // Example: a layer colour of −3 gives the colour of index 3 and an invisible layer. Bit 1
        // of the flags marks the layer frozen.
        const int aci = attributes.getColor();
        // A negative colour number marks a layer that is off.
        l.color = AciColor(std::abs(aci));
        l.visible = aci >= 0 && !data.off;
        l.frozen = (data.flags & 1) != 0;
    }

    void addBlock(const DL_BlockData& data) override {
        // An open polyline belongs to what came before the block, so it is put out before entities
        // start going to the block.
        flush();
        block_ = data.name;
        inBlock_ = true;
    }
    void endBlock() override {
        flush();
        inBlock_ = false;
    }
    // dxflib reports the end of a section at every code "0", also between a POLYLINE and its
    // VERTEX records: such a polyline ends with its SEQEND.
    void endSection() override {
        if (!inSequence_) flush();
    }
    void endSequence() override { flush(); }

    void addPoint(const DL_PointData& d) override {
        CadEntity e = start("POINT");
        e.kind = CadKind::Point;
        e.points = {QPointF(d.x, d.y)};
        put(std::move(e));
    }
    void addLine(const DL_LineData& d) override {
        CadEntity e = start("LINE");
        e.kind = CadKind::Line;
        e.points = {QPointF(d.x1, d.y1), QPointF(d.x2, d.y2)};
        put(std::move(e));
    }
    void addArc(const DL_ArcData& d) override {
        CadEntity e = start("ARC");
        e.kind = CadKind::Arc;
        e.center = QPointF(d.cx, d.cy);
        e.radiusX = e.radiusY = d.radius;
        e.startDeg = d.angle1;
        // The span is the counter-clockwise angle from start to end, with 0 < span ≤ 360. Start
        // 350 and end 10 give fmod(−340, 360) = −340, plus 360 = 20; equal angles give a full 360.
        double span = std::fmod(d.angle2 - d.angle1, 360.0);
        if (span <= 0) span += 360;
        e.spanDeg = span;
        put(std::move(e));
    }
    void addCircle(const DL_CircleData& d) override {
        CadEntity e = start("CIRCLE");
        e.kind = CadKind::Circle;
        e.center = QPointF(d.cx, d.cy);
        e.radiusX = e.radiusY = d.radius;
        put(std::move(e));
    }
    void addEllipse(const DL_EllipseData& d) override {
        CadEntity e = start("ELLIPSE");
        e.kind = CadKind::Ellipse;
        e.center = QPointF(d.cx, d.cy);
        // The major-axis vector sets both the radius and the rotation, and the ratio sets the
        // minor radius: (3, 4) with ratio 0.5 gives radii 5 and 2.5 at about 53.13 degrees. Start
        // and end angles arrive in radians and are converted.
        e.radiusX = std::hypot(d.mx, d.my);
        e.radiusY = e.radiusX * d.ratio;
        e.rotationDeg = std::atan2(d.my, d.mx) * kDegPerRad;
        e.startDeg = d.angle1 * kDegPerRad;
        double span = std::fmod((d.angle2 - d.angle1) * kDegPerRad, 360.0);
        // A span at or below 1e-9 degrees, as when start and end coincide, is taken as the whole
        // ellipse.
        if (span <= 1e-9) span += 360;
        e.spanDeg = span;
        put(std::move(e));
    }
    void addPolyline(const DL_PolylineData& d) override {
        flush();
        poly_ = start("POLYLINE");
        poly_.kind = CadKind::Polyline;
        poly_.closed = (d.flags & 1) != 0;
        bulges_.clear();
        inPoly_ = true;
        // An LWPOLYLINE brings its vertices at once; a POLYLINE in the VERTEX records after it.
        const size_t self = currentRecord();
        // A POLYLINE record's vertices arrive as VERTEX records, between which dxflib reports
        // section ends. inSequence_ keeps endSection from cutting the polyline off before its
        // SEQEND; a polyline from any other record type is ended by the next entity.
        inSequence_ = self != kNoRecord && records_.types[self] == DxfRecords::Polyline;
    }
    void addVertex(const DL_VertexData& d) override {
        if (!inPoly_) return;
        // A polyline's vertex count has the same cap as the entity count; further vertices are
        // dropped and tooMany is set.
        if (poly_.points.size() >= kMaxCadEntities) {
            tooMany = true;
            return;
        }
        poly_.points.emplace_back(d.x, d.y);
        bulges_.push_back(d.bulge);
    }
    void addSolid(const DL_SolidData& d) override { addQuad("SOLID", d); }
    void addTrace(const DL_TraceData& d) override { addQuad("TRACE", d); }
    void addText(const DL_TextData& d) override {
        CadEntity e = start("TEXT");
        e.kind = CadKind::Text;
        e.points = {QPointF(d.ipx, d.ipy)};
        e.text = d.text;
        e.height = d.height;
        e.rotationDeg = d.angle * kDegPerRad;
        put(std::move(e));
    }
    void addMText(const DL_MTextData& d) override {
        CadEntity e = start("MTEXT");
        e.kind = CadKind::Text;
        // The insertion point is lowered by one text height before it is stored as the Text
        // entity's point.
        e.points = {QPointF(d.ipx, d.ipy - d.height)};
        e.text = d.text;
        e.height = d.height;
        e.rotationDeg = d.angle * kDegPerRad;
        put(std::move(e));
    }
    void addInsert(const DL_InsertData& d) override {
        flush();
        // start runs before the insert is stored, so attrs captures the insertion's layer, colour
        // and layout for expand to hand on. An insert inside a block definition is kept with that
        // block and expanded through it.
        Insert ins{d.name, QPointF(d.ipx, d.ipy), d.sx, d.sy, d.angle, start("INSERT")};
        if (inBlock_)
            blocks_[block_].inserts.push_back(ins);
        else
            inserts_.push_back(ins);
    }

    // Block insertions are expanded once every block is known.
    void finish() {
        flush();
        for (const Insert& ins : inserts_) expand(ins, QTransform(), 0);
        // A second layout is offered only when some entity lies in paper space, which start marks
        // as layout 1. Making the model layout current also computes the extents.
        bool paper = false;
        for (const CadEntity& e : doc.entities) paper = paper || e.layout == 1;
        if (paper) doc.layouts.push_back("Layout1");
        doc.defaultLayout = 0;
        doc.setCurrentLayout(0);
    }

private:
    struct Insert {
        std::string name;
        QPointF at;
        double sx, sy, angleDeg;
        CadEntity attrs;
    };
    struct Block {
        std::vector<CadEntity> entities;
        std::vector<Insert> inserts;
    };

    CadEntity start(const char* name) {
        // Starting any entity ends an open polyline, except a POLYLINE started while one is open.
        if (!inPoly_ || std::strcmp(name, "POLYLINE") != 0) flush();
        CadEntity e;
        e.name = name;
        markSource(e);
        // A missing layer name is taken as layer "0", which is created on first use.
        e.layer = doc.layerIndex(attributes.getLayer().empty() ? "0" : attributes.getLayer());
        const int aci = attributes.getColor();
        const int rgb = attributes.getColor24();
        // A 24-bit colour in the file wins; it is stored as 0xRRGGBB, so red is shifted down by 16
        // before packing. Colour numbers 0 and 256 both become by-layer, and any other number goes
        // through AciColor with its sign ignored.
        if (rgb >= 0)
            e.color = ((rgb >> 16) & 0xFF) + 256 * ((rgb >> 8) & 0xFF) + 65536 * (rgb & 0xFF);
        else if (aci == 256 || aci == 0)
            e.color = kCadByLayer;
        else
            e.color = AciColor(std::abs(aci));
        const int w = attributes.getWidth();
        // Width is in hundredths of a millimetre: 35 gives 0.35 mm. Zero, negative values and
        // values above 211 give the thinnest line.
        e.weightMm = w > 0 && w <= 211 ? w / 100.0 : 0;
        e.layout = attributes.isInPaperSpace() ? 1 : 0;
        return e;
    }

    void addQuad(const char* name, const DL_TraceData& d) {
        CadEntity e = start(name);
        e.kind = CadKind::Fill;
        // Corners 3 and 4 are crossed in the file's order.
        e.points = {QPointF(d.x[0], d.y[0]), QPointF(d.x[1], d.y[1]), QPointF(d.x[3], d.y[3]),
                    QPointF(d.x[2], d.y[2])};
        e.closed = true;
        put(std::move(e));
    }

    void put(CadEntity e) {
        // The cap counts entities held in blocks as well as those in the document.
        for (const QPointF& p : e.points)
            if (!Finite(p)) return;
        if (!Finite(e.center) || !Finite(e.radiusX) || !Finite(e.radiusY) || !Finite(e.startDeg) ||
            !Finite(e.spanDeg) || !Finite(e.rotationDeg) || !Finite(e.height))
            return;
        if (count() >= kMaxCadEntities) {
            tooMany = true;
            return;
        }
        if (inBlock_) {
            blocks_[block_].entities.push_back(std::move(e));
            ++blockEntities_;
        } else {
            doc.entities.push_back(std::move(e));
        }
    }

    size_t count() const { return doc.entities.size() + blockEntities_; }

    // dxflib hands an entity over once it has read the code "0" and the type of the record
    // after it: the entity is the record before the one the stream stands in. A POLYLINE runs
    // on over its VERTEX records to its SEQEND.
    static constexpr size_t kNoRecord = static_cast<size_t>(-1);
    // Example: records start at 0, 100 and 200, and the stream stands at 205 after reading the "0"
    // and the type of the record at 200. lower_bound finds index 3, the first start at or after
    // 205, and 3 − 2 = 1 names the record at 100, the entity being handed over. When tellg fails,
    // the file size stands in for the position.
    size_t currentRecord() const {
        const std::streampos at = in_.tellg();
        const size_t p = at < 0 ? fileSize_ : static_cast<size_t>(at);
        const std::vector<size_t>& starts = records_.starts;
        // The record that holds the stream's position, and the one before it.
        const size_t holding = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), p) - starts.begin());
        return holding < 2 ? kNoRecord : holding - 2;
    }
    void markSource(CadEntity& e) const {
        const size_t self = currentRecord();
        if (self == kNoRecord) return;
        const std::vector<size_t>& starts = records_.starts;
        // Example: POLYLINE, VERTEX, VERTEX, SEQEND, LINE give a range from the POLYLINE's "0"
        // line to the LINE's. The checks against starts.size() never step past the closing entry.
        size_t next = self + 1;
        if (records_.types[self] == DxfRecords::Polyline) {
            while (next + 1 < starts.size() && records_.types[next] == DxfRecords::Vertex) ++next;
            if (next + 1 < starts.size() && records_.types[next] == DxfRecords::SeqEnd) ++next;
        }
        e.sourceBegin = starts[self];
        e.sourceEnd = starts[next];
    }

    // Ends the polyline being read: bulged segments become arcs of short chords.
    void flush() {
        inSequence_ = false;
        if (!inPoly_) return;
        inPoly_ = false;
        CadEntity e = std::move(poly_);
        poly_ = CadEntity();
        const std::vector<QPointF> v = std::move(e.points);
        e.points.clear();
        const size_t n = v.size();
        for (size_t i = 0; i < n; ++i) {
            e.points.push_back(v[i]);
            const bool last = i + 1 == n;
            if (last && !e.closed) break;
            const QPointF a = v[i], b = v[last ? 0 : i + 1];
            const double bulge = i < bulges_.size() ? bulges_[i] : 0;
            // A zero, non-finite or very large bulge leaves a straight segment. The closing
            // segment of a closed polyline uses the last vertex's bulge and runs back to the first
            // point.
            if (bulge == 0 || !Finite(bulge) || std::abs(bulge) > 1e6) continue;
            // Included angle 4·atan(bulge); the centre lies on the chord's normal.
            const double theta = 4 * std::atan(bulge);
            const double chord = std::hypot(b.x() - a.x(), b.y() - a.y());
            if (chord == 0) continue;
            // Example: bulge 1 gives theta = π, a half circle. With a chord of 2, r = 1 and h = 0,
            // so the centre is the chord's midpoint, and steps = max(2, 180 / 5) = 36 adds 35
            // points between the ends. A negative bulge makes theta, r and h negative, which puts
            // the centre on the other side and runs the arc clockwise; |r| is the radius.
            const double r = chord / (2 * std::sin(theta / 2));
            const QPointF mid = (a + b) / 2;
            const double h = r * std::cos(theta / 2);
            const QPointF nrm(-(b.y() - a.y()) / chord, (b.x() - a.x()) / chord);
            const QPointF c = mid + nrm * h;
            const double a0 = std::atan2(a.y() - c.y(), a.x() - c.x());
            const int steps = std::max(2, static_cast<int>(std::abs(theta) * kDegPerRad / 5));
            for (int k = 1; k < steps; ++k) {
                const double t = a0 + theta * k / steps;
                e.points.emplace_back(c.x() + std::abs(r) * std::cos(t), c.y() + std::abs(r) * std::sin(t));
            }
        }
        // A polyline of fewer than two points is dropped.
        if (e.points.size() >= 2) put(std::move(e));
    }

    void expand(const Insert& ins, const QTransform& outer, int depth) {
        // Recursion stops after kMaxBlockDepth levels, which also ends a block that inserts
        // itself. An unknown block name inserts nothing.
        if (depth >= kMaxBlockDepth || tooMany) return;
        auto it = blocks_.find(ins.name);
        if (it == blocks_.end()) return;
        if (!Finite(ins.at) || !Finite(ins.sx) || !Finite(ins.sy) || !Finite(ins.angleDeg)) return;
        QTransform t;
        t.translate(ins.at.x(), ins.at.y());
        t.rotate(ins.angleDeg);
        // A zero scale factor is read as 1.
        t.scale(ins.sx == 0 ? 1 : ins.sx, ins.sy == 0 ? 1 : ins.sy);
        // In QTransform's row-vector order, t * outer applies the insertion's own placement first
        // and then the enclosing insertion's.
        const QTransform all = t * outer;
        // Radii and text heights are scaled by the geometric mean of the two scale factors: sx 2
        // and sy 8 give sqrt(16) = 4.
        const double scale = std::sqrt(std::abs(all.determinant()));
        const double rot = std::atan2(all.m12(), all.m11()) * kDegPerRad;
        for (const CadEntity& src : it->second.entities) {
            if (doc.entities.size() >= kMaxCadEntities) {
                tooMany = true;
                return;
            }
            CadEntity e = src;
            // Entities on layer 0 of a block take the insertion's layer and colour.
            if (doc.layers[static_cast<size_t>(e.layer)].name == "0") e.layer = ins.attrs.layer;
            // An entity without a colour of its own takes the insertion's explicit colour, if it
            // has one.
            if (e.color == kCadByLayer && ins.attrs.color != kCadByLayer) e.color = ins.attrs.color;
            e.layout = ins.attrs.layout;
            for (QPointF& p : e.points) p = all.map(p);
            e.center = all.map(e.center);
            e.radiusX *= scale, e.radiusY *= scale, e.height *= scale;
            e.rotationDeg += rot;
            e.startDeg += e.kind == CadKind::Arc ? rot : 0;
            // A mirroring transform reverses the direction of an arc, so the arc is flipped to run
            // counter-clockwise again: start 10 with span 30 becomes start −40 with span 30.
            if (e.kind == CadKind::Arc && all.determinant() < 0) e.startDeg = -e.startDeg - e.spanDeg;
            doc.entities.push_back(std::move(e));
        }
        // Nested insertions are expanded after the block's own entities, with the combined
        // transform.
        for (const Insert& inner : it->second.inserts) expand(inner, all, depth + 1);
    }

    const DxfRecords& records_;
    std::istream& in_;
    size_t fileSize_;
    bool inBlock_ = false;
    std::string block_;
    std::map<std::string, Block> blocks_;
    std::vector<Insert> inserts_;
    // Counts the entities held in block definitions, so the cap covers them before expansion.
    size_t blockEntities_ = 0;
    bool inPoly_ = false;
    bool inSequence_ = false;
    CadEntity poly_;
    std::vector<double> bulges_;
};

// ------------------------------------------------------------------ HPGL

int32_t PenColor(int pen) {
    // Pens 1 to 7 take an entry of this table; pen 0 and any other number give black.
    static const int32_t colors[] = {kCadBlack, 255, 65280, 65535, 16711680, 16711935, 16776960};
    return pen >= 1 && pen <= 7 ? colors[pen - 1] : kCadBlack;
}

}  // namespace

// dxflib allocates the arrays of a polyline, spline, hatch or leader from the count the file
// gives before it reads the items: a count beyond what the file could hold is refused here.
// It also reads lines into a fixed buffer and never gets past a longer line: such a file
// is refused before dxflib sees it.
bool DxfCountsPlausible(const QByteArray& bytes) {
    // dxflib's line buffer (DL_DXF_MAXLINE) less room for the line end.
    constexpr qsizetype kDxfMaxLine = DL_DXF_MAXLINE - 2;
    // A count may reach the larger of 65536 and the file's byte count. A 10 000-byte file with
    // code 90 holding 40000000 is refused.
    const long long limit = std::max<long long>(1 << 16, bytes.size());
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    auto nextLine = [&](QByteArray& out) { return NextDxfLine(bytes, pos, out); };
    for (qsizetype at = 0; at < n;) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) end = n;
        // A single line longer than dxflib's buffer refuses the whole file.
        if (end - at > kDxfMaxLine) return false;
        at = end + 1;
    }
    // Codes and counts are read as dxflib reads them: the leading digits of the line, so
    // "40000000.0" and "40000000ES" are forty million, and a long that does not fit an int
    // is cut to one.
    const auto leadingInteger = [](const QByteArray& line) {
        char* end = nullptr;
        return std::strtol(line.constData(), &end, 10);
    };
    QByteArray code, value;
    while (nextLine(code) && nextLine(value)) {
        const long c = leadingInteger(code);
        // Only the values of group codes 70 to 99 are checked.
        if (c < 70 || c > 99) continue;
        const long v = leadingInteger(value);
        const int asInt = static_cast<int>(v);
        if (v > limit || v < -limit || asInt > limit || asInt < -limit) return false;
    }
    return true;
}

CadReadResult ReadDxf(const QByteArray& bytes) {
    CadReadResult r;
    if (!DxfCountsPlausible(bytes)) {
        r.error = "The DXF file has a line longer than " + std::to_string(DL_DXF_MAXLINE - 2) +
                  " characters or a count too large for its size.";
        return r;
    }
    const DxfRecords records = FindDxfRecords(bytes);
    // The builder asks this stream for its position in every callback, so the stream must outlive
    // parsing.
    std::istringstream in(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    DxfBuilder b(records, in, static_cast<size_t>(bytes.size()));
    try {
        DL_Dxf dxf;
        // A failed read, and any exception thrown while parsing or expanding, end in an error
        // message and no document.
        if (!dxf.in(in, &b)) {
            r.error = "The file is not a DXF drawing that can be read.";
            return r;
        }
        b.finish();
    } catch (const std::exception& e) {
        r.error = std::string("The DXF drawing could not be read: ") + e.what();
        return r;
    }
    // Reaching the cap refuses the whole drawing rather than showing part of it.
    if (b.tooMany) {
        r.error = "The drawing holds more than " + std::to_string(kMaxCadEntities) + " entities.";
        return r;
    }
    // A file that gave neither an entity nor a layer is taken as no DXF drawing; a file with
    // layers alone is kept.
    if (b.doc.entities.empty() && b.doc.layers.empty()) {
        r.error = "The file holds no DXF drawing.";
        return r;
    }
    r.doc = std::move(b.doc);
    // The bytes are kept so that sourceOf can cut each entity's text from them.
    r.doc.text = bytes;
    r.ok = true;
    return r;
}

CadReadResult ReadHpgl(const QByteArray& bytes) {
    CadReadResult r;
    CadDocument& doc = r.doc;
    // Plotter units are converted to millimetres by this factor, so 40 units give 1 mm.
    constexpr double kMmPerUnit = 0.025;
    const char* s = bytes.constData();
    const size_t n = static_cast<size_t>(bytes.size());
    size_t i = 0;
    bool down = false, absolute = true;
    QPointF pos(0, 0);
    int pen = 1;
    std::vector<double> dashes;
    CadEntity line;
    bool anyCommand = false;
    // An entity's own text: the instructions that drew it, each with its numbers and its ";".
    size_t cmdStart = 0, cmdEnd = 0;

    auto layerOf = [&](int p) { return doc.layerIndex("Pen " + std::to_string(p)); };
    // Only a run of at least two points becomes an entity, and beyond the cap it is dropped. In
    // every case the line is reset.
    auto flushLine = [&] {
        if (line.points.size() >= 2 && doc.entities.size() < kMaxCadEntities) doc.entities.push_back(line);
        line = CadEntity();
    };
    auto moveTo = [&](QPointF to) {
        // With the pen down, the first move starts a polyline at the current position with the
        // pen's layer, the dash pattern and the instruction's start offset. Each move extends the
        // polyline and its source end, and the point count is capped.
        if (down) {
            if (line.points.empty()) {
                line.kind = CadKind::Polyline;
                line.name = "PD";
                line.sourceBegin = cmdStart;
                line.layer = layerOf(pen);
                line.dashes = dashes;
                line.points.push_back(pos * kMmPerUnit);
            }
            if (line.points.size() < kMaxCadEntities) line.points.push_back(to * kMmPerUnit);
            line.sourceEnd = cmdEnd;
        }
        // The position follows every move, pen up or down, in plotter units.
        pos = to;
    };
    auto readNumbers = [&](std::vector<double>& out) {
        out.clear();
        while (i < n) {
            while (i < n && (s[i] == ' ' || s[i] == ',' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
            if (i >= n || !(std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' || s[i] == '.'))
                break;
            const size_t start = i;
            while (i < n && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '+' || s[i] == '.' ||
                             s[i] == 'e' || s[i] == 'E'))
                ++i;
            const std::string tok(s + start, i - start);
            char* end = nullptr;
            const double v = std::strtod(tok.c_str(), &end);
            // A token that does not parse, is not finite or exceeds 1e12 in size is skipped, and
            // reading goes on with the next token.
            if (end == tok.c_str() || !std::isfinite(v) || std::abs(v) > 1e12) continue;
            out.push_back(v);
        }
    };
    std::vector<double> num;
    auto endOfInstruction = [&] {
        size_t e = i;
        while (e < n && (s[e] == ' ' || s[e] == '\t')) ++e;
        // The instruction's text ends after a ";" that follows its numbers, with blanks allowed
        // between; without a ";" it ends after the numbers.
        return e < n && s[e] == ';' ? e + 1 : i;
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalpha(c)) {
            ++i;
            continue;
        }
        // Only two letters in a row start an instruction; a lone letter is stepped over.
        if (i + 1 >= n || !std::isalpha(static_cast<unsigned char>(s[i + 1]))) {
            ++i;
            continue;
        }
        const std::string cmd{static_cast<char>(std::toupper(c)), static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1])))};
        cmdStart = i;
        i += 2;
        if (cmd == "LB") {  // a label runs to the end-of-text character
            while (i < n && s[i] != '\x03') ++i;
            continue;
        }
        readNumbers(num);
        cmdEnd = endOfInstruction();
        // Once the cap is reached, the rest of the file is not read.
        if (doc.entities.size() >= kMaxCadEntities) break;
        if (cmd == "IN") {
            flushLine();
            // IN resets the plotter state: pen up, absolute coordinates, origin, pen 1 and solid
            // lines.
            down = false, absolute = true, pos = QPointF(0, 0), pen = 1, dashes.clear();
            anyCommand = true;
        } else if (cmd == "SP") {
            flushLine();
            // SP without a number selects pen 0; the pen number is held to 0..1000.
            pen = num.empty() ? 0 : static_cast<int>(std::clamp(num[0], 0.0, 1000.0));
            anyCommand = true;
        } else if (cmd == "PU" || cmd == "PD" || cmd == "PA" || cmd == "PR") {
            if (cmd == "PU") {
                flushLine();
                down = false;
            }
            if (cmd == "PD") down = true;
            if (cmd == "PA") absolute = true;
            if (cmd == "PR") absolute = false;
            // Coordinates come in pairs, and an odd last number is ignored. The mode is set before
            // the pairs are read, so "PR10,0" at (100, 100) moves to (110, 100).
            for (size_t k = 0; k + 1 < num.size(); k += 2) {
                const QPointF p(num[k], num[k + 1]);
                moveTo(absolute ? p : pos + p);
            }
            anyCommand = true;
        } else if (cmd == "CI") {
            if (!num.empty() && num[0] != 0) {
                CadEntity e;
                e.kind = CadKind::Circle;
                e.name = "CI";
                e.layer = layerOf(pen);
                e.center = pos * kMmPerUnit;
                e.radiusX = e.radiusY = std::abs(num[0]) * kMmPerUnit;
                e.dashes = dashes;
                e.sourceBegin = cmdStart;
                e.sourceEnd = cmdEnd;
                // A circle drawn with pen 0 is not kept.
                if (pen > 0) doc.entities.push_back(e);
            }
            anyCommand = true;
        } else if (cmd == "LT") {
            flushLine();
            // Pattern length in per cent of the plotting area; taken as millimetres here.
            const double len = num.size() > 1 && num[1] > 0 ? std::min(num[1], 100.0) : 4.0;
            if (num.empty())
                dashes.clear();
            else
                dashes = {len * 0.5, len * 0.5};
            anyCommand = true;
        }
        // Other instructions are read over with their numbers.
    }
    flushLine();
    if (!anyCommand) {
        r.error = "The file holds no HPGL drawing instructions.";
        return r;
    }
    // Pen 0 puts the pen away: what it "drew" is not drawn.
    std::erase_if(doc.entities, [&](const CadEntity& e) { return doc.layers[static_cast<size_t>(e.layer)].name == "Pen 0"; });
    // Each layer is named "Pen N", so the number after those four characters selects its colour.
    for (CadLayer& l : doc.layers) l.color = PenColor(std::atoi(l.name.c_str() + 4));
    doc.setCurrentLayout(0);
    doc.text = bytes;
    r.ok = true;
    return r;
}

CadReadResult ReadStl(const QByteArray& bytes) {
    CadReadResult r;
    CadDocument& doc = r.doc;
    const int layer = doc.layerIndex("0");
    auto addFacet = [&](const QPointF& a, const QPointF& b, const QPointF& c) {
        if (!Finite(a) || !Finite(b) || !Finite(c)) return;
        // A facet standing upright is seen edge-on from above: nothing to fill.
        const double area2 = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
        if (area2 == 0) return;
        CadEntity e;
        e.kind = CadKind::Fill;
        e.name = "FACET";
        e.layer = layer;
        e.points = {a, b, c};
        e.closed = true;
        doc.entities.push_back(std::move(e));
    };
    const qsizetype size = bytes.size();
    uint32_t count = 0;
    if (size >= 84) std::memcpy(&count, bytes.constData() + 80, 4);  // little-endian on every target we build for
    // The binary layout is an 80-byte header, a 4-byte count and 50 bytes per facet, so two facets
    // fill 184 bytes. A count of zero never passes as binary.
    const bool sizeFitsBinary = size >= 84 && (size - 84) / 50 >= static_cast<qsizetype>(count) && count > 0;
    const bool startsSolid = bytes.trimmed().startsWith("solid") && bytes.contains("facet");
    // Binary files may also begin with "solid", so text holding "solid" and "facet" is read as
    // ASCII unless its size matches the binary layout exactly.
    if (startsSolid && !(sizeFitsBinary && 84 + 50 * static_cast<qsizetype>(count) == size)) {
        std::istringstream in(std::string(bytes.constData(), static_cast<size_t>(size)));
        std::string tok;
        std::vector<QPointF> v;
        // A facet's own text runs from its "facet" to the end of its "endfacet".
        size_t facetStart = 0, facets = doc.entities.size();
        while (in >> tok) {
            if (tok == "facet") {
                const std::streampos at = in.tellg();
                // tellg stands after the token, so subtracting the token's length gives the offset
                // of "facet" itself.
                facetStart = at < 0 ? static_cast<size_t>(size) : static_cast<size_t>(at) - tok.size();
                facets = doc.entities.size();
            } else if (tok == "endfacet" && doc.entities.size() > facets) {
                const std::streampos at = in.tellg();
                doc.entities.back().sourceBegin = facetStart;
                doc.entities.back().sourceEnd = at < 0 ? static_cast<size_t>(size) : static_cast<size_t>(at);
            } else if (tok == "vertex") {
                double x = 0, y = 0, z = 0;
                if (!(in >> x >> y >> z)) {
                    r.error = "A vertex of the STL file has no three numbers.";
                    return r;
                }
                v.emplace_back(x, y);
            } else if (tok == "endloop") {
                // Only loops of exactly three vertices make a facet. z is dropped, so the model is
                // seen from above.
                if (v.size() == 3) addFacet(v[0], v[1], v[2]);
                v.clear();
            }
            if (doc.entities.size() >= kMaxCadEntities) {
                r.error = "The drawing holds more than " + std::to_string(kMaxCadEntities) + " entities.";
                return r;
            }
        }
    } else {
        if (!sizeFitsBinary) {
            r.error = "The file is not an STL model: its facet count does not match its size.";
            return r;
        }
        if (count > kMaxCadEntities) {
            r.error = "The drawing holds more than " + std::to_string(kMaxCadEntities) + " entities.";
            return r;
        }
        const char* p = bytes.constData() + 84;
        // Each 50-byte record holds twelve floats, the normal and then three vertices, followed by
        // two more bytes. The normal and the z values are not used, and binary facets keep an
        // empty source range.
        for (uint32_t k = 0; k < count; ++k, p += 50) {
            float f[12];
            std::memcpy(f, p, sizeof f);
            addFacet(QPointF(f[3], f[4]), QPointF(f[6], f[7]), QPointF(f[9], f[10]));
        }
    }
    if (doc.entities.empty()) {
        r.error = "The STL model has no facet to be seen from above.";
        return r;
    }
    doc.setCurrentLayout(0);
    doc.text = bytes;
    r.ok = true;
    return r;
}

CadReadResult ReadSvg(const QByteArray& bytes) {
    CadReadResult r;
    QSvgRenderer svg(bytes);
    if (!svg.isValid()) {
        r.error = "The file is not an SVG picture that can be read.";
        return r;
    }
    QRectF vb = svg.viewBoxF();
    // Without a view box, the default size placed at the origin stands for it.
    if (vb.isEmpty()) vb = QRectF(QPointF(0, 0), QSizeF(svg.defaultSize()));
    if (vb.isEmpty() || !Finite(vb.topLeft()) || !Finite(vb.bottomRight())) {
        r.error = "The SVG picture has no size.";
        return r;
    }
    CadEntity e;
    e.kind = CadKind::Svg;
    e.name = "SVG";
    e.layer = r.doc.layerIndex("0");
    // SVG's y runs downward: its box in drawing units (y upward) is mirrored.
    e.box = QRectF(vb.left(), -vb.bottom(), vb.width(), vb.height());
    // The one entity is the whole picture: its text is the file's.
    e.sourceEnd = static_cast<size_t>(bytes.size());
    r.doc.entities.push_back(e);
    r.doc.svg = bytes;
    r.doc.text = bytes;
    r.doc.setCurrentLayout(0);
    r.ok = true;
    return r;
}

bool IsCadExtension(const QString& suffix) {
    // Compared without letter case, over the same suffixes ReadCadFile dispatches on.
    const QString s = suffix.toUpper();
    return s == "DXF" || s == "PLT" || s == "HGL" || s == "HPGL" || s == "STL" || s == "SVG";
}

CadReadResult ReadCadFile(const QString& fileName) {
    CadReadResult r;
    const std::string shown = QFileInfo(fileName).fileName().toStdString();
    // A pipe would hold the read, a device give no end: refused with the reason.
    std::string read;
    if (!ReadFileBytes(QFile::encodeName(fileName).toStdString(), kCadFileKind, read, r.error)) return r;
    const QByteArray bytes(read.data(), static_cast<qsizetype>(read.size()));
    // The bytes now live in the QByteArray copy, so the string is emptied rather than kept
    // alongside it.
    read = std::string();
    const QString s = QFileInfo(fileName).suffix().toUpper();
    if (s == "DXF")
        r = ReadDxf(bytes);
    else if (s == "STL")
        r = ReadStl(bytes);
    else if (s == "SVG")
        r = ReadSvg(bytes);
    else if (s == "PLT" || s == "HGL" || s == "HPGL")
        r = ReadHpgl(bytes);
    else
        r.error = "Not a drawing format the viewer reads";
    // A reader's error is prefixed with the file name, as in "plan.dxf: The file holds no DXF
    // drawing.". An error from reading the file itself is returned as it is.
    if (!r.ok) r.error = shown + ": " + r.error;
    return r;
}

}  // namespace nodra
