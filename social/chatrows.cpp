/*
 * Reads and writes chat rows without the callers having to check for missing cells, labels or
 * images: reads then give an empty string and writes do nothing. A row counts as empty when its
 * text is empty, and both fill and sink rely on that. fill writes lines from the top, then sink
 * pushes them to the bottom along with the per-row lists kept beside them.
 */
#include "social/chatrows.h"

#include "core/herochoice.h"

namespace gm::chatrows {

namespace {

Image* image(const ObjRef& o) { return o ? o->get<Image>() : nullptr; }

}  // namespace

// Overwrites each cell's index with its position, so a tapped row's index can be used directly in
// the lists that run parallel to the rows.
std::vector<Ref<smallhero>> collect(const ObjRef& list) {
    std::vector<Ref<smallhero>> rows;
    if (!list) return rows;
    int i = 0;
    for (smallhero* cell : list->getAllInChildren<smallhero>(true)) {
        cell->index = i++;
        rows.emplace_back(cell);
    }
    return rows;
}

std::string text(const Ref<smallhero>& row) {
    return row && row->showlevel ? row->showlevel->text() : std::string();
}

void settext(const Ref<smallhero>& row, const std::string& t) {
    if (row && row->showlevel) row->showlevel->setPlayerText(t);
}

std::string picture(const Ref<smallhero>& row) {
    Image* i = row ? image(row->heroob) : nullptr;
    return i ? i->sprite : std::string();
}

void setpicture(const Ref<smallhero>& row, const std::string& sprite) {
    if (Image* i = row ? image(row->heroob) : nullptr) i->sprite = sprite;
}

std::string frame(const Ref<smallhero>& row) {
    Image* i = row ? image(row->cancelo) : nullptr;
    return i ? i->sprite : std::string();
}

void setframe(const Ref<smallhero>& row, const std::string& sprite) {
    if (Image* i = row ? image(row->cancelo) : nullptr) i->sprite = sprite;
}

void showcontent(const Ref<smallhero>& row, bool on) {
    if (!row) return;
    if (Object* c = row->object().child("content")) c->setActive(on);
}

// The range is checked before the cast, so a negative or oversized number from a record cannot
// wrap into a valid index. With 3 pictures, 2 is the last that gives a name.
std::string at(const std::vector<std::string>& pictures, long long n) {
    return n >= 0 && n < static_cast<long long>(pictures.size()) ? pictures[static_cast<size_t>(n)] : std::string();
}

// A line only moves into an empty row, so lines cannot overtake each other. With rows A, B, empty,
// empty, the first pass carries B to the last row and the second carries A to the one above it.
// Each pass settles at least one line, so kRows passes are enough for kRows rows. The pointers in
// side must not be null.
void sink(const std::vector<Ref<smallhero>>& rows, const std::vector<std::vector<std::string>*>& side) {
    const size_t n = rows.size();
    for (int pass = 0; pass < kRows; ++pass) {
        for (size_t k = 0; k + 1 < n; ++k) {
            if (text(rows[k]).empty() || !text(rows[k + 1]).empty()) continue;
            settext(rows[k + 1], text(rows[k]));
            setframe(rows[k + 1], frame(rows[k]));
            setpicture(rows[k + 1], picture(rows[k]));
            showcontent(rows[k + 1], true);
            settext(rows[k], "");
            showcontent(rows[k], false);
            for (auto* list : side) {
                if (k + 1 >= list->size()) continue;
                (*list)[k + 1] = (*list)[k];
                (*list)[k].clear();
            }
        }
    }
}

void fill(const std::vector<Ref<smallhero>>& rows, const std::vector<Snapshot>& lines, const herochoice* heroc,
          std::vector<std::string>& uids, std::vector<std::string>& servers) {
    if (uids.size() < kRows) uids.resize(kRows);
    if (servers.size() < kRows) servers.resize(kRows);
    // Old texts must go first, because sink would take a leftover text for a line.
    for (int r = 0; r < kRows && r < static_cast<int>(rows.size()); ++r) settext(rows[r], "");
    for (size_t j = 0; j < lines.size() && j < static_cast<size_t>(kRows); ++j) {
        const Snapshot& line = lines[j];
        // With fewer cells than lines the row is null; the setters skip it, but the sender's uid
        // and server are still recorded.
        const Ref<smallhero> row = j < rows.size() ? rows[j] : Ref<smallhero>();
        settext(row, line.child("msg").text());
        if (line.hasChild("uid")) uids[j] = line.child("uid").text();
        if (line.hasChild("server")) servers[j] = line.child("server").text();
        if (heroc && line.hasChild("frame")) setframe(row, at(heroc->framepics, line.child("frame").toInt()));
        if (heroc) setpicture(row, at(heroc->pics, line.child("pic").toInt()));
        showcontent(row, true);
    }
    if (lines.size() < static_cast<size_t>(kRows)) sink(rows, {&uids, &servers});
}

}  // namespace gm::chatrows
