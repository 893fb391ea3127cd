// A sample of source rows: each row a list of values as text, in source column order.
#pragma once

#include <string>
#include <vector>

namespace corvantis {

using TSampleRow = std::vector<std::string>;
using TSampleRows = std::vector<TSampleRow>;

}  // namespace corvantis
