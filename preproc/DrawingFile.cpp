/*
 * Turns a drawing and its file facts into the bytes of a drawing file and back, then uses that to
 * open, import and save drawings. Out appends little-endian fields to a string and In reads them
 * back while remembering whether a read ran past the end. WriteObject and ReadObject handle one
 * object each, and EncodeDrawingFile and DecodeDrawingFile handle the header, the layers and the
 * closing block in one fixed order that both must keep. Decoding builds a drawing of its own and
 * hands it over only on success, so OpenThis and AddDrawingFile change the person's drawing only
 * after ReadDrawingFileOrSay has succeeded.
 */
#include "preproc/DrawingFile.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/Format.h"
#include "core/Host.h"
#include "core/Problem.h"
#include "core/Report.h"
#include "core/TDep.h"
#include "core/TextFile.h"
#include "preproc/MaterialFile.h"
#include "preproc/MaterialList.h"

namespace nodra {

namespace fs = std::filesystem;

namespace {

constexpr int kMaterialField = 51;  // length byte + 50
constexpr int kTagField = 11;       // length byte + 10
// What a file cut short is told by, wherever it stops.
constexpr const char* kEndsEarly = "the file ends early";

// ---- Writing -----------------------------------------------------------------------------

class Out {
public:
    // Every wider writer goes through u8 with the lowest byte first, so the file is little-endian
    // on any host.
    void u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) {
        // For example, 0x1000 is written as the byte 0x00 and then 0x10.
        for (int b = 0; b < 2; ++b) u8(static_cast<uint8_t>(v >> (8 * b)));
    }
    void u32(uint32_t v) {
        for (int b = 0; b < 4; ++b) u8(static_cast<uint8_t>(v >> (8 * b)));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // The raw IEEE bits are stored, so NaN and infinities are written as they are; the reader is
    // where non-finite values are turned away.
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void f64(double v) {
        const auto bits = std::bit_cast<uint64_t>(v);
        // The low 32 bits go first and then the high ones, the order In::f64 joins them back in.
        u32(static_cast<uint32_t>(bits));
        u32(static_cast<uint32_t>(bits >> 32));
    }
    void raw(const char* p, std::size_t n) { bytes_.append(p, n); }
    // Length byte + `capacity` bytes, the unused ones zero (FieldBytes: Windows-1252, or UTF-8
    // after a byte-order mark for a text beyond it). A material name that does not fit is
    // refused before the file is written (MaterialNamesBeyondDrawing).
    void shortString(const std::string& utf8, int capacity) {
        const std::string b = FieldBytes(FieldPrefix(utf8, static_cast<std::size_t>(capacity)));
        u8(static_cast<uint8_t>(b.size()));
        bytes_ += b;
        // The zero padding makes every such field exactly capacity + 1 bytes long, which
        // In::shortString steps over as a whole whatever the length byte says.
        bytes_.append(static_cast<std::size_t>(capacity) - b.size(), '\0');
    }
    // 16-bit length + bytes (FieldBytes).
    void text(const std::string& utf8) {
        // The length is stored in 16 bits, so the text is capped at a prefix of 65535 bytes.
        const std::string b = FieldBytes(FieldPrefix(utf8, 65535));
        u16(static_cast<uint16_t>(b.size()));
        bytes_ += b;
    }
    std::string take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// ---- Reading -----------------------------------------------------------------------------

class In {
public:
    // The reader keeps a reference to the caller's string, so those bytes must outlive it; pos_
    // only ever moves forward.
    explicit In(const std::string& b) : b_(b) {}
    std::size_t left() const { return b_.size() - pos_; }
    // True once a read wanted more bytes than were left: the file ends early.
    bool ranOut() const { return ranOut_; }
    bool u8(uint8_t& v) {
        // Each reader checks the bytes left first and returns false without moving pos_; the
        // failed check also sets ranOut_.
        if (!have(1)) return false;
        v = static_cast<uint8_t>(b_[pos_++]);
        return true;
    }
    bool u16(uint16_t& v) {
        if (!have(2)) return false;
        // byte(k) reads relative to the current pos_, so the value is put together before pos_
        // moves on.
        v = static_cast<uint16_t>(byte(0) | (byte(1) << 8));
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (!have(4)) return false;
        v = byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
        pos_ += 4;
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u = 0;
        if (!u32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool f32(float& v) {
        uint32_t u = 0;
        if (!u32(u)) return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    bool f64(double& v) {
        uint32_t lo = 0, hi = 0;
        if (!u32(lo) || !u32(hi)) return false;
        // The first word read is the low half, matching the order Out::f64 writes.
        v = std::bit_cast<double>((static_cast<uint64_t>(hi) << 32) | lo);
        return true;
    }
    bool raw(char* p, std::size_t n) {
        if (!have(n)) return false;
        std::memcpy(p, b_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    // False also when the length byte exceeds the capacity (then with bytes to spare).
    bool shortString(std::string& utf8, int capacity) {
        // The whole padded field must be present even for a short name: with capacity 10, "NODRA"
        // takes its length byte 5, five text bytes and five zero bytes, 11 in all.
        if (!have(static_cast<std::size_t>(capacity) + 1)) return false;
        const int n = static_cast<uint8_t>(b_[pos_]);
        // A length byte above the capacity fails without setting ranOut_ and without moving pos_,
        // so callers can tell a bad length apart from a file cut short.
        if (n > capacity) return false;
        utf8 = FieldText(std::string_view(b_).substr(pos_ + 1, static_cast<std::size_t>(n)));
        pos_ += static_cast<std::size_t>(capacity) + 1;
        return true;
    }
    bool text(std::string& utf8) {
        uint16_t n = 0;
        // The stated length is checked against the rest of the bytes before the text is taken.
        if (!u16(n) || !have(n)) return false;
        utf8 = FieldText(std::string_view(b_).substr(pos_, n));
        pos_ += n;
        return true;
    }
    // A count of items of at least `itemBytes` each that the rest of the file cannot hold:
    // the file ends before its last item.
    bool holds(uint64_t count, std::size_t itemBytes) {
        // Division keeps count * itemBytes from overflowing: with 100 bytes left and 9 bytes an
        // item, at most 11 items fit, so a count of 12 fails.
        if (count <= left() / itemBytes) return true;
        ranOut_ = true;
        return false;
    }

private:
    bool have(std::size_t n) {
        if (left() >= n) return true;
        // ranOut_ stays set once set, so a caller can ask after a chain of reads which of them ran
        // out.
        ranOut_ = true;
        return false;
    }
    uint32_t byte(std::size_t k) const { return static_cast<unsigned char>(b_[pos_ + k]); }
    const std::string& b_;
    std::size_t pos_ = 0;
    bool ranOut_ = false;
};

// Writes the class byte, then the base data chosen by BaseKindOf, then the fields of a few
// classes; ReadObject must read them back in the same order.
void WriteObject(Out& o, const DrawObject& d) {
    o.u8(static_cast<uint8_t>(d.cls));
    switch (BaseKindOf(d.cls)) {
    case BaseKind::Polygon:
        // The point count comes before the points, 8 bytes each, which ReadObject checks with
        // holds(n, 8).
        o.u32(static_cast<uint32_t>(d.Points.size()));
        for (const DrawPoint& p : d.Points) {
            o.i32(p.x);
            o.i32(p.y);
        }
        break;
    case BaseKind::Label:
        o.i32(d.X);
        o.i32(d.Y);
        o.text(d.Text);
        break;
    case BaseKind::Point:
        o.i32(d.X);
        o.i32(d.Y);
        break;
    case BaseKind::Line:
    case BaseKind::Circle:
        o.i32(d.X);
        o.i32(d.Y);
        o.i32(d.X2);
        o.i32(d.Y2);
        break;
    }
    // The program's fields after the base data.
    switch (d.cls) {
    case DrawClass::TPipeObj:
    case DrawClass::TPolyObj:
        // A pipe or polygon object carries its material name in a fixed field of kMatNameMax bytes
        // after the length byte.
        o.shortString(d.MyMaterial, kMatNameMax);
        break;
    case DrawClass::TTempLineObj:
        o.i32(d.MyTag);
        break;
    case DrawClass::TexpObj:
        o.f32(d.PointExp);
        break;
    default:
        break;
    }
}

// One object; false with a reason when the bytes do not hold it. A file that stops inside
// the object leaves the reason to the caller (in.ranOut()).
bool ReadObject(In& in, DrawObject& d, std::string& reason) {
    uint8_t tag = 0;
    if (!in.u8(tag)) return false;
    // An unknown class is the one early failure that sets a reason here; ranOut_ is still false
    // then.
    if (!IsKnownClass(tag)) {
        reason = "unknown object class " + std::to_string(tag);
        return false;
    }
    // The object is reset first so that no field of a previous object lingers in the fields this
    // class does not read.
    d = DrawObject{};
    d.cls = static_cast<DrawClass>(tag);
    bool ok = true;
    switch (BaseKindOf(d.cls)) {
    case BaseKind::Polygon: {
        uint32_t n = 0;
        // The count is checked before resize, so a bogus count such as 4294967295 with few bytes
        // left fails instead of allocating a huge vector.
        if (!in.u32(n) || !in.holds(n, 8)) return false;
        d.Points.resize(n);
        // Once one read fails, the && stops all further reads for the rest of the points.
        for (DrawPoint& p : d.Points) ok = ok && in.i32(p.x) && in.i32(p.y);
        break;
    }
    case BaseKind::Label:
        ok = in.i32(d.X) && in.i32(d.Y) && in.text(d.Text);
        break;
    case BaseKind::Point:
        ok = in.i32(d.X) && in.i32(d.Y);
        break;
    case BaseKind::Line:
    case BaseKind::Circle:
        ok = in.i32(d.X) && in.i32(d.Y) && in.i32(d.X2) && in.i32(d.Y2);
        break;
    }
    if (!ok) return false;
    switch (d.cls) {
    case DrawClass::TPipeObj:
    case DrawClass::TPolyObj:
        ok = in.shortString(d.MyMaterial, kMatNameMax);
        // A failure with bytes still left can only be the length byte going past the capacity; a
        // failure from running out keeps no reason, and the caller supplies it.
        if (!ok && !in.ranOut()) reason = "a material name longer than 50 characters";
        break;
    case DrawClass::TTempLineObj:
        ok = in.i32(d.MyTag);
        break;
    case DrawClass::TexpObj:
        ok = in.f32(d.PointExp);
        // A NaN or infinite factor is stored as such by the writer but refused on reading.
        if (ok && !std::isfinite(d.PointExp)) {
            reason = "an expansion point without a finite factor";
            ok = false;
        }
        break;
    default:
        break;
    }
    return ok;
}

std::string FormatInternalVersion(float v) {
    // FormatValue trimmed: 9000 gives "9000".
    return FormatValue(v, true);
}

}  // namespace

std::string VersionText(uint32_t v) {
    return std::to_string((v >> 24) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF) + "." +
           std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

std::string FormatVersionText(uint16_t v) {
    return std::to_string((v >> 12) & 0xF) + "." + std::to_string((v >> 8) & 0xF) + "." + std::to_string((v >> 4) & 0xF) +
           "." + std::to_string(v & 0xF);
}

std::string EncodeDrawingFile(const Drawing& d, const DrawingFileInfo& info) {
    Out o;
    // Only the eight letters of the magic are written, not the terminating zero of the nine-char
    // array.
    o.raw(kQdpMagic, 8);
    o.i32(info.appIdentifier);
    o.u32(info.appVersion);
    o.u16(info.formatVersion);
    o.f64(info.scaleFactor);
    o.u8(static_cast<uint8_t>(info.unit));
    o.u8(kNumLayers);
    for (int l = 1; l <= kNumLayers; ++l) {
        const DrawLayer& layer = d.layer(l);
        o.text(layer.Name);
        o.u8(layer.Visible ? 1 : 0);
        // The number of stored objects must be known before them, because the count precedes the
        // objects in the file; pictures are left out of both.
        uint32_t stored = 0;
        for (const DrawObject& obj : layer.Objects)
            if (obj.cls != DrawClass::TPicObj) ++stored;
        o.u32(stored);
        // A picture writes nothing, not even its base data.
        for (const DrawObject& obj : layer.Objects)
            if (obj.cls != DrawClass::TPicObj) WriteObject(o, obj);
    }
    // The closing block depends on the same tests the reader makes on the file's own version and
    // internal version, so the two stay in step.
    if (info.appVersion >= kExtraBlockVersion) {
        o.f32(info.internalVersion);
        if (info.internalVersion >= 6000) {
            o.shortString(info.ProductTag, 10);
            o.i32(info.CompileNumber);
        }
    }
    return o.take();
}

std::string MaterialNamesBeyondDrawing(const Drawing& d) {
    MaterialList names;
    for (int l = 1; l <= kNumLayers; ++l)
        for (const DrawObject& o : d.layer(l).Objects)
            if (HasMaterial(o) && !MaterialNameFits(o.MyMaterial)) {
                TRec r;
                r.MatName = o.MyMaterial;
                names.Add(r);
            }
    // Gathers each object's material name that does not fit in the record, then lets
    // MaterialNamesBeyondRecord word the reason; empty means every name fits.
    return MaterialNamesBeyondRecord(names);
}

bool WriteDrawingFile(const Drawing& d, const DrawingFileInfo& info, const std::string& path, std::string& error,
                      NameOrigin origin) {
    // Each object names its material in a field of 50 bytes: a cut name would link it to
    // another material, or to none, when the drawing is read back.
    if (error = MaterialNamesBeyondDrawing(d); !error.empty()) return false;
    // WriteFileAtomic writes to a temporary file and renames it over path, so a failure leaves any
    // old file in place.
    return WriteFileAtomic(path, EncodeDrawingFile(d, info), error, origin);
}

DrawingRead DecodeDrawingFile(const std::string& bytes, Drawing& out, DrawingFileInfo& info, std::string& reason,
                              uint32_t running) {
    // info is reset so that messages and extra-block fields from an earlier read do not carry
    // over.
    info = DrawingFileInfo{};
    In in(bytes);
    const std::string inHeader = std::string(kEndsEarly) + " (in the header)";
    char magic[8];
    if (!in.raw(magic, 8) || std::memcmp(magic, kQdpMagic, 8) != 0) {
        // The first bytes of a drawing file and nothing after them: a file cut short.
        const bool cut = !bytes.empty() && bytes.size() < 8 && std::memcmp(bytes.data(), kQdpMagic, bytes.size()) == 0;
        // A file of fewer than 8 bytes that starts like the magic counts as cut short; an empty
        // file, or any other start, counts as not a drawing file.
        reason = cut ? inHeader : "not a drawing file of this program";
        return DrawingRead::Broken;
    }
    if (!in.i32(info.appIdentifier) || !in.u32(info.appVersion) || !in.u16(info.formatVersion)) {
        reason = inHeader;
        return DrawingRead::Broken;
    }
    // The version check comes before any layer is read.
    const uint32_t F = info.appVersion, C = running;
    if (F > C && (F >> 24) > (C >> 24)) {
        reason = "This qdp-file is saved with a newer version (" + VersionText(F) + ") compared to this version of NODRA (" +
                 VersionText(C) + ")." + "\n\r" + "(NODRA has backward compatibility but not forward compatibility.)";
        return DrawingRead::Refused;
    }
    // The messages are only gathered once the version check has passed, so a refused file reports
    // nothing but its reason.
    info.messages.push_back("FILE INFO");
    info.messages.push_back("Saved with version " + VersionText(F) + " (current version " + VersionText(C) + ")" +
                            ", ID=" + std::to_string(info.appIdentifier));
    info.messages.push_back("File CD=" + FormatVersionText(info.formatVersion));

    uint8_t unit = 0, layers = 0;
    if (!in.f64(info.scaleFactor) || !in.u8(unit) || !in.u8(layers)) {
        reason = inHeader;
        return DrawingRead::Broken;
    }
    // The isfinite test is needed because comparisons with NaN are false, so a NaN would otherwise
    // pass the range test.
    if (!std::isfinite(info.scaleFactor) || info.scaleFactor < kMinScaleFactor || info.scaleFactor > kMaxScaleFactor) {
        reason = "a scale factor outside 0.0001 to 100000";
        return DrawingRead::Broken;
    }
    if (unit >= kNumLengthUnits) {
        reason = "an unknown length unit " + std::to_string(unit);
        return DrawingRead::Broken;
    }
    info.unit = static_cast<LengthUnit>(unit);
    // The layer count must match exactly; the layers are not mapped in any other way.
    if (layers != kNumLayers) {
        reason = std::to_string(layers) + " layers in place of 7";
        return DrawingRead::Broken;
    }

    // Objects go into a local drawing, and out is touched only once the whole file has been read.
    Drawing d;
    for (int l = 1; l <= kNumLayers; ++l) {
        DrawLayer& layer = d.layer(l);
        std::string name;
        uint8_t visible = 0;
        uint32_t count = 0;
        if (!in.text(name) || !in.u8(visible) || !in.u32(count)) {
            reason = std::string(kEndsEarly) + " (layer " + std::to_string(l) + ")";
            return DrawingRead::Broken;
        }
        // Each stored layer name must equal the name a new Drawing gives that layer, which catches
        // a stream that has drifted out of step.
        if (name != layer.Name) {
            reason = "layer " + std::to_string(l) + " is named \"" + name + "\" in place of \"" + layer.Name + "\"";
            return DrawingRead::Broken;
        }
        // Every object takes at least 9 bytes (a class and two coordinates).
        if (!in.holds(count, 9)) {
            reason = std::string(kEndsEarly) + " (layer " + std::to_string(l) + " counts " + std::to_string(count) +
                     " objects, more than the rest of the file holds)";
            return DrawingRead::Broken;
        }
        layer.Visible = visible != 0;
        // The reservation is bounded, because holds has already tied count to the bytes left.
        layer.Objects.reserve(count);
        for (uint32_t k = 0; k < count; ++k) {
            DrawObject obj;
            if (!ReadObject(in, obj, reason)) {
                const std::string where = "layer " + std::to_string(l) + ", object " + std::to_string(k + 1);
                // ranOut picks the message: a short file gives "the file ends early (layer 2,
                // object 5)", while other errors keep ReadObject's reason, such as "layer 2,
                // object 5: unknown object class 200".
                reason = in.ranOut() ? std::string(kEndsEarly) + " (" + where + ")" : where + ": " + reason;
                return DrawingRead::Broken;
            }
            // Picture objects are read past but not kept, which matches the writer leaving them
            // out.
            if (obj.cls != DrawClass::TPicObj) layer.Objects.push_back(std::move(obj));
        }
    }

    // Whether a closing block exists follows from the file's own version, not from the running
    // one.
    info.hasExtraBlock = info.appVersion >= kExtraBlockVersion;
    if (info.hasExtraBlock) {
        const std::string inExtra = std::string(kEndsEarly) + " (in the closing block)";
        if (!in.f32(info.internalVersion)) {
            reason = inExtra;
            return DrawingRead::Broken;
        }
        if (!std::isfinite(info.internalVersion)) {
            reason = "an internal version that is not a number";
            return DrawingRead::Broken;
        }
        info.messages.push_back("Internal version=" + FormatInternalVersion(info.internalVersion));
        // Only at internal version 6000 or above does the block carry the product tag and compile
        // number, the same threshold the writer uses.
        if (info.internalVersion >= 6000) {
            if (!in.shortString(info.ProductTag, 10) || !in.i32(info.CompileNumber)) {
                // A failure with bytes still left can only be a tag length byte above 10.
                reason = in.ranOut() ? inExtra : "a product tag longer than 10 characters";
                return DrawingRead::Broken;
            }
            info.messages.push_back("Application=" + info.ProductTag);
            info.messages.push_back("Compile=" + std::to_string(info.CompileNumber));
        }
        info.messages.push_back("Done reading file -----------------");
    }
    // The only place out is replaced, so every failure above leaves the caller's drawing as it
    // was.
    out = std::move(d);
    return DrawingRead::Ok;
}

DrawingState& TheDrawing() {
    // A function-local static: a single state, built on the first call.
    static DrawingState state;
    return state;
}

void Mynew(DrawingState& S) {
    S.drawing.Clear();
    S.FreshDrawing = true;
}

// Reads and decodes a drawing file for Open or Import and add; a file that cannot be read or
// decoded is told in a box and leaves `loaded` for the caller to drop.
static bool ReadDrawingFileOrSay(Problem& P, const std::string& path, Drawing& loaded, DrawingFileInfo& info) {
    std::string bytes, error;
    if (!ReadFileBytes(path, kDrawingFileKind, bytes, error)) {
        std::error_code ec;
        // The error_code form of exists does not throw, so a path that cannot even be checked
        // falls back to the "not found" wording.
        InfoBox(P, fs::exists(path, ec) ? error : "File " + fs::path(path).filename().string() + " not found");
        return false;
    }
    std::string reason;
    // running is left at its default, so the check is against kAppVersion.
    switch (DecodeDrawingFile(bytes, loaded, info, reason)) {
    case DrawingRead::Refused:
        InfoBox(P, reason);
        return false;
    case DrawingRead::Broken:
        InfoBox(P, "Error reading drawing file " + path + ": " + EndSentence(reason));
        return false;
    case DrawingRead::Ok:
        break;
    }
    return true;
}

bool OpenThis(Problem& P, DrawingState& S, Materials& M, const std::string& path, const std::string& dataDir) {
    // The file is read whole into a drawing of its own before anything of the current one
    // changes: a file that cannot be read leaves the person's drawing, its unit and its scale
    // as they were.
    Drawing loaded;
    DrawingFileInfo info;
    if (!ReadDrawingFileOrSay(P, path, loaded, info)) return false;
    // The version lines reach the message window only after the file decoded fully.
    for (const std::string& line : info.messages) host().message(line);
    // Marks the problem as changed since its last save, because a new drawing is now in place.
    P.DataSaved = false;
    S.FreshDrawing = true;
    S.drawing = std::move(loaded);
    S.unit = info.unit;
    S.ScaleFactorOfFile = info.scaleFactor;
    S.ProductTag = info.ProductTag;

    S.UnlistedTDepName = false;
    // SetIndex relinks the objects to the material list and returns how many names it did not
    // find; the flag is set when a "TDEP_" name is among them.
    int n = SetIndex(S.drawing, M.DataList, S.UnlistedTDepName);
    if (n > 0 && S.UnlistedTDepName) {
        LoadTDepAreas(P, dataDir, true);
        if (AddTDepMaterials(P, M.DataList) > 0) M.NotifyChanged();
        // Counted again: the names the list has now are no longer unlisted.
        bool tdep = false;
        // The count is taken again with a scratch flag, so S.UnlistedTDepName keeps the answer of
        // the first pass.
        n = SetIndex(S.drawing, M.DataList, tdep);
    }
    if (n > 0) InfoBox(P, UnlistedMaterialsMessage(n));
    return true;
}

bool AddDrawingFile(Problem& P, DrawingState& S, Materials& M, const std::string& path) {
    Drawing loaded;
    DrawingFileInfo info;
    if (!ReadDrawingFileOrSay(P, path, loaded, info)) return false;
    // The file's drawing units are metres at its own scale factor and unit; the drawing's are
    // metres at the problem's. Redrawn in the drawing's units, every added object keeps the
    // size it was drawn at.
    const double ratio = MetresPerDrawingUnit(info.scaleFactor, info.unit) / MetresPerDrawingUnit(P.ScaleFactor, S.unit);
    if (ratio != 1.0) {
        for (int l = 1; l <= kNumLayers; ++l)
            for (DrawObject& o : loaded.layer(l).Objects) {
                const DrawBox before = BoundingBox(o);
                // Only objects with width and height to begin with are checked afterwards, and
                // only those naming a material must still have both after scaling, so that no
                // region collapses to a line.
                const bool sized = before.maxX > before.minX && before.maxY > before.minY;
                bool ok = ScaleObject(o, ratio);
                if (ok && sized && HasMaterial(o)) {
                    const DrawBox after = BoundingBox(o);
                    ok = after.maxX > after.minX && after.maxY > after.minY;
                }
                // One object that cannot keep its size stops the whole import before the drawing
                // or its undo copy is touched.
                if (!ok) {
                    InfoBox(P, "The drawing " + fs::path(path).filename().string() + " was drawn at scale factor " +
                                   FormatValue(info.scaleFactor, true) + " and cannot be added at scale factor " +
                                   FormatValue(P.ScaleFactor, true) + ": its objects would not keep their size.");
                    return false;
                }
            }
    }
    for (const std::string& line : info.messages) host().message(line);
    // The undo copy is taken before any object is appended, so one undo removes all the added
    // objects together.
    S.drawing.BackupForUndo();
    for (int l = 1; l <= kNumLayers; ++l)
        for (DrawObject& o : loaded.layer(l).Objects) S.drawing.layer(l).Objects.push_back(std::move(o));
    bool tdep = false;
    // The TDEP flag is thrown away here: unlike OpenThis, an import does not load the
    // temperature-dependent materials.
    const int n = SetIndex(S.drawing, M.DataList, tdep);
    if (n > 0) InfoBox(P, UnlistedMaterialsMessage(n));
    return true;
}

bool SaveDrawing(const Problem& P, const DrawingState& S, const std::string& path, std::string& error,
                 NameOrigin origin) {
    DrawingFileInfo info;
    // The scale factor comes from the problem, not from ScaleFactorOfFile; the versions and
    // internal version keep the defaults of DrawingFileInfo, so a saved file always carries the
    // running program's versions.
    info.scaleFactor = P.ScaleFactor;
    info.unit = S.unit;
    info.ProductTag = S.ProductTag;
    info.CompileNumber = S.CompileNumber;
    return WriteDrawingFile(S.drawing, info, path, error, origin);
}

}  // namespace nodra
