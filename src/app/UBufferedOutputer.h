// An outputer that keeps the lines of a run's log instead of writing them, for a part of a run
// whose lines are told together later (an item run beside others, a stream of a split table).
#pragma once

#include "engine/UConvertOutputer.h"

#include <string>
#include <utility>
#include <vector>

namespace corvantis {

class TBufferedOutputer : public TLogConvertOutputer {
public:
    void OutputLine(const std::string& text) override { m_lines.push_back(text); }
    std::vector<std::string> Take() { return std::exchange(m_lines, {}); }

private:
    std::vector<std::string> m_lines;
};

}  // namespace corvantis
