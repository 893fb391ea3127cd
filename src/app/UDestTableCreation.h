// Creation of missing destination tables for the items of a many-tables conversion.
#pragma once

namespace corvantis {

// Installs the creation of "To Be Created" destination tables into the item map: the table is built
// from the source table's definition on the published target connection, then its indexes.
void InstallDestTableCreation();

}  // namespace corvantis
