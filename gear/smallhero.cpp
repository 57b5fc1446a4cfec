/*
 * Builds one chat row with its label and markers, and passes a tap on it, with the row's index, to
 * the callback its list has set; without a callback nothing happens.
 */
#include "gear/smallhero.h"

#include <string>

#include "platform/build.h"

namespace gm {

void smallhero::gocjhat() {
    if (chatrow) chatrow(index);
}

smallhero& chatRowCell(Object& list, int i) {
    Object& cell = list.addChild("row" + std::to_string(i));
    smallhero& row = cell.add<smallhero>();
    row.index = i;
    Object& content = hidden(cell, "content");
    row.showlevel = label(content, "showlevel");
    Object& pic = content.addChild("heroob");
    pic.add<Image>();
    row.heroob = pic;
    Object& frame = content.addChild("cancelo");
    frame.add<Image>();
    row.cancelo = frame;
    return row;
}

}  // namespace gm
