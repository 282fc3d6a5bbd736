#pragma once
// The picture of an image editor and its undo list of whole-picture snapshots.
//
// Every change of the picture ends with one snapshot of the whole picture; the snapshot at
// the undo index equals the current picture. The list holds at most UndoLimit + 1
// snapshots, and never more bytes than the snapshot budget: a picture of 9999 × 9999 pixels
// with eleven snapshots would otherwise take gigabytes.

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace nodra {

// Bytes that the snapshots of one editor may hold together.
inline constexpr std::int64_t kSnapshotBudgetBytes = std::int64_t{1} << 30;

// Bytes of one snapshot of a picture of w × h (four bytes per pixel in memory).
std::int64_t SnapshotBytes(int width, int height);
// True when the picture, its UndoLimit + 1 snapshots and one working copy stay within the
// budget.
bool SizeFitsSnapshotBudget(int width, int height, int undoLimit);
// The message that refuses such a size.
QString SnapshotBudgetMessage(int width, int height);

// The picture converted to the editor's 24-bit form (RGB32, opaque).
QImage To24Bit(const QImage& image);

struct UndoItem {
    QImage image;
    QString name;
};

class ImageDocument {
public:
    QImage& picture() { return picture_; }
    const QImage& picture() const { return picture_; }
    bool isEmpty() const { return picture_.isNull() || picture_.width() <= 0 || picture_.height() <= 0; }
    int ImageWidth() const { return picture_.isNull() ? 0 : picture_.width(); }
    int ImageHeight() const { return picture_.isNull() ? 0 : picture_.height(); }
    // Replaces the picture by a 24-bit copy of image; the undo list stays.
    void setPicture(const QImage& image) { picture_ = To24Bit(image); }

    int UndoLimit() const { return undoLimit_; }
    // Values ≤ 0 become 1; the oldest snapshots go until at most limit + 1 remain.
    void SetUndoLimit(int limit);
    int UndoCount() const { return static_cast<int>(undo_.size()) - 1; }
    int UndoPosition() const { return undoIndex_ - 1; }
    int undoIndex() const { return undoIndex_; }
    int snapshotCount() const { return static_cast<int>(undo_.size()); }
    // The name of snapshot index + 1; empty past the last one.
    QString UndoName(int index) const;

    // Appends a snapshot of the picture named `name` after the current one (the snapshots
    // that Redo would have restored are dropped). Nothing on an empty picture.
    bool SaveUndo(const QString& name);
    bool CanUndo() const;
    bool CanRedo() const;
    // Back (forward) one snapshot; the picture takes it. False when not possible.
    bool Undo();
    bool Redo();
    void ClearUndo();
    std::int64_t snapshotBytes() const;
    // The bytes the snapshots may hold together (kSnapshotBudgetBytes unless changed).
    std::int64_t snapshotBudget() const { return budget_; }
    void setSnapshotBudget(std::int64_t bytes) { budget_ = bytes; }

private:
    void dropOldest();

    QImage picture_;
    std::vector<UndoItem> undo_;
    int undoIndex_ = -1;
    int undoLimit_ = 10;
    std::int64_t budget_ = kSnapshotBudgetBytes;
};

}  // namespace nodra
