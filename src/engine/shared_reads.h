// What the dry runs of one check read once for all of them. A dry run
// changes nothing, so a key's contents or a folder's listing read by the
// first run stand for the later ones of the same check.
#pragma once

namespace zv {

class SharedReads {
 public:
};

}  // namespace zv
