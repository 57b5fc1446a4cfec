#pragma once
// The texts of the screens that stop play and of the start screen's notices
// (data/screens.json), with the support address filled in.
#include <string>
#include <string_view>

namespace gm {

class DataFiles;

// The text at `path`, member names joined by "/" ("update/text"); "{support}" becomes the
// support address.
std::string screentext(DataFiles& files, std::string_view path);

// `text` with every "{name}" replaced by `value`.
std::string fillin(std::string text, std::string_view name, std::string_view value);

}  // namespace gm
