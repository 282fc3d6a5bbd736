/*
 * Keeps the editor's picture together with a vector of whole-picture snapshots, and an index that
 * marks the snapshot matching the picture. SaveUndo drops the redo tail, appends a detached copy,
 * then trims the oldest snapshots, first by the undo limit and then by the byte budget. Undo and
 * Redo move the index and hand that snapshot back to the picture. dropOldest lowers the index
 * along with the erase, so the index keeps pointing at the same snapshot.
 */
#include "bitmap/ImageDocument.h"

#include <algorithm>

namespace nodra {

std::int64_t SnapshotBytes(int width, int height) {
    // Negative sides count as 0. A 2000 × 2000 picture gives 16,000,000 bytes.
    return std::int64_t{std::max(width, 0)} * std::max(height, 0) * 4;
}

bool SizeFitsSnapshotBudget(int width, int height, int undoLimit) {
    // The count is the limit + 1 snapshots plus one working copy. At limit 10 a 2000 × 2000
    // picture needs 192,000,000 bytes, which is within 1 GiB. A 9999 × 9999 picture needs about
    // 4.8 GB and is refused.
    const std::int64_t copies = std::int64_t{std::max(undoLimit, 1)} + 2;
    return SnapshotBytes(width, height) * copies <= kSnapshotBudgetBytes;
}

QString SnapshotBudgetMessage(int width, int height) {
    // The budget shifted right by 20 bits is shown as 1024 MB.
    return QStringLiteral("A picture of %1x%2 pixels needs more memory for its undo steps than the %3 MB allowed.")
        .arg(width)
        .arg(height)
        .arg(kSnapshotBudgetBytes >> 20);
}

QImage To24Bit(const QImage& image) {
    if (image.isNull()) return {};
    // A picture already in RGB32 is returned as it is, with no conversion.
    if (image.format() == QImage::Format_RGB32) return image;
    if (image.hasAlphaChannel()) {
        // Transparent parts count as white paper, not as black.
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(0xFFFFFFFFu);
        const QImage src = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y) {
            const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                // Only fully transparent pixels become white: blending would invent colours.
                d[x] = qAlpha(s[x]) == 0 ? 0xFFFFFFFFu : (s[x] | 0xFF000000u);
            }
        }
        return out;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

void ImageDocument::SetUndoLimit(int limit) {
    // Limits of 0 or below become 1, which keeps room for one undo step.
    undoLimit_ = std::max(limit, 1);
    while (static_cast<int>(undo_.size()) > undoLimit_ + 1) dropOldest();
}

QString ImageDocument::UndoName(int index) const {
    // Snapshot 0 has no step to undo, so index i names the step held by snapshot i + 1.
    const int i = index + 1;
    if (i < 0 || i >= static_cast<int>(undo_.size())) return {};
    return undo_[static_cast<size_t>(i)].name;
}

void ImageDocument::dropOldest() {
    undo_.erase(undo_.begin());
    --undoIndex_;
}

std::int64_t ImageDocument::snapshotBytes() const {
    std::int64_t sum = 0;
    for (const UndoItem& u : undo_) sum += SnapshotBytes(u.image.width(), u.image.height());
    return sum;
}

bool ImageDocument::SaveUndo(const QString& name) {
    if (isEmpty()) return false;
    // When the list is empty the index is −1, so the erase starts at begin() and clears nothing
    // that matters.
    undo_.erase(undo_.begin() + (undoIndex_ + 1), undo_.end());
    QImage copy = picture_;
    // The detach gives the snapshot its own pixel data, so later in-place edits of the picture
    // leave it unchanged.
    copy.detach();
    undo_.push_back({std::move(copy), name});
    undoIndex_ = static_cast<int>(undo_.size()) - 1;
    if (static_cast<int>(undo_.size()) > undoLimit_ + 1) dropOldest();
    // A picture larger than the budget foresees (a big file opened) keeps fewer steps.
    while (undo_.size() > 1 && snapshotBytes() > budget_) dropOldest();
    return true;
}

// Index 0 is the oldest state kept, so undo needs the index to be at least 1.
bool ImageDocument::CanUndo() const { return 0 < undoIndex_ && undoIndex_ < static_cast<int>(undo_.size()); }

bool ImageDocument::CanRedo() const {
    return 0 <= undoIndex_ && undoIndex_ < static_cast<int>(undo_.size()) - 1;
}

bool ImageDocument::Undo() {
    if (!CanUndo()) return false;
    --undoIndex_;
    picture_ = undo_[static_cast<size_t>(undoIndex_)].image;
    return true;
}

bool ImageDocument::Redo() {
    if (!CanRedo()) return false;
    ++undoIndex_;
    picture_ = undo_[static_cast<size_t>(undoIndex_)].image;
    return true;
}

void ImageDocument::ClearUndo() {
    undo_.clear();
    // With index −1 both CanUndo and CanRedo give false, and the next SaveUndo starts a new list.
    undoIndex_ = -1;
}

}  // namespace nodra
