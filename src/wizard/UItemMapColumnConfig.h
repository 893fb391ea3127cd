// Positions of the columns of an item grid (the item-map page's "grdTables"), shared by the page and
// the per-item results that a run writes into it.
#pragma once

namespace corvantis {

struct TItemMapColumnConfig {
    int include = 0;
    int source = 1;
    int dest = 2;
    int fields = 3;
    int result = 4;
    int rows = 5;
};

}  // namespace corvantis
