#pragma once
// The rows of a chat list: smallhero cells whose text is the line, whose heroob and cancelo
// images show the sender's picture and frame, and whose "content" child is shown only while
// the row holds a line. Shared by the system feed and global chat.
#include <string>
#include <vector>

#include "gear/smallhero.h"
#include "platform/db.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace gm {

class herochoice;

namespace chatrows {

constexpr int kRows = 20;

// The cells under `list`, hidden ones included, in scene order, numbered 0, 1, 2, ...
std::vector<Ref<smallhero>> collect(const ObjRef& list);

std::string text(const Ref<smallhero>& row);
void settext(const Ref<smallhero>& row, const std::string& text);
std::string picture(const Ref<smallhero>& row);
void setpicture(const Ref<smallhero>& row, const std::string& sprite);
std::string frame(const Ref<smallhero>& row);
void setframe(const Ref<smallhero>& row, const std::string& sprite);
void showcontent(const Ref<smallhero>& row, bool on);

// Entry `n` of a picture list; the empty name outside it.
std::string at(const std::vector<std::string>& pictures, long long n);

// Moves the filled rows to the bottom keeping their order: 20 passes, each moving a row
// with a text into the empty row below it. `side` lists the per-row texts that move along.
void sink(const std::vector<Ref<smallhero>>& rows, const std::vector<std::vector<std::string>*>& side);

// Puts up to kRows chat `lines` (oldest first: msg, uid, server, frame, pic) into the rows
// after emptying every row's text, keeping each sender's uid and server in `uids` and
// `servers` (grown to kRows); while there are fewer lines than rows they sink to the bottom.
void fill(const std::vector<Ref<smallhero>>& rows, const std::vector<Snapshot>& lines, const herochoice* heroc,
          std::vector<std::string>& uids, std::vector<std::string>& servers);

}  // namespace chatrows

}  // namespace gm
