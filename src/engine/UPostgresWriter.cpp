/*
 * Gives Postgres destinations one-by-one writing and registers the writer class.
 */
#include "engine/UPostgresWriter.h"

namespace corvantis {

void TPostgresWriter::ChooseWriteMode() { SetWriteMode(kWriteModeOneByOne); }

CORVANTIS_REGISTER_CLASS(UPostgresWriter, TPostgresWriter);

}  // namespace corvantis
