// The database writer for Postgres destinations: chooses its write strategy.
#pragma once

#include "engine/UUniDBWriter.h"

namespace corvantis {

class TPostgresWriter : public TUniDBWriter {
public:
    std::string ClassName() const override { return "TPostgresWriter"; }
    void ChooseWriteMode() override;
};

}  // namespace corvantis
