// The database writer for Mysql destinations: chooses its write strategy.
#pragma once

#include "engine/UUniDBWriter.h"

namespace corvantis {

class TMysqlWriter : public TUniDBWriter {
public:
    std::string ClassName() const override { return "TMysqlWriter"; }
    void ChooseWriteMode() override;
};

}  // namespace corvantis
