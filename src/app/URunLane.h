// A second way to the run's two servers: connections of its own, logged on like the process's,
// and the objects that use them, published on the one thread that works with them.
#pragma once

#include "options/UProcessObjects.h"

#include <memory>

namespace corvantis {

class TDBConvertObjectFactory;
class TDBObjectFactory;
class TUniConnection;

class TRunLane {
public:
    // Copies of the sides `process` publishes (same servers, logons and limits), not connected yet.
    explicit TRunLane(const TProcessObjects& process);
    ~TRunLane();
    TRunLane(const TRunLane&) = delete;
    TRunLane& operator=(const TRunLane&) = delete;

    // Opens both connections; raises with the server's message.
    void Connect();
    void Disconnect() noexcept;
    // The lane's objects, to be published with TThreadProcessObjects on the thread that uses them.
    const TProcessObjects& Objects() const { return m_objects; }
    TUniConnection& Source();
    TUniConnection& Target();

private:
    std::unique_ptr<TDBObjectFactory> m_source;
    std::unique_ptr<TDBObjectFactory> m_target;   // null when both sides are one database
    std::unique_ptr<TDBConvertObjectFactory> m_sourceConvert;
    std::unique_ptr<TDBConvertObjectFactory> m_targetConvert;
    TProcessObjects m_objects;
};

}  // namespace corvantis
