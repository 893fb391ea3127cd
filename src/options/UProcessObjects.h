// The process-wide objects the application object publishes at creation (non-owning references).
#pragma once

namespace corvantis {

class TConvertSessionObjectFactory;
class TDBConvertObjectFactory;
class TDBObjectFactory;

// Each accessor raises EConvertError naming the object when it has not been published.
TConvertSessionObjectFactory& SessionObjectFactory();
TDBObjectFactory& SourceDBObjectFactory();
TDBObjectFactory& TargetDBObjectFactory();
TDBConvertObjectFactory& SourceConvertObjectFactory();
TDBConvertObjectFactory& TargetConvertObjectFactory();
bool HasSessionObjectFactory();

// Published by the application object (and by tests that build their own objects); nullptr clears.
struct TProcessObjects {
    TConvertSessionObjectFactory* sessionFactory = nullptr;
    TDBObjectFactory* sourceDB = nullptr;
    TDBObjectFactory* targetDB = nullptr;
    TDBConvertObjectFactory* sourceConvert = nullptr;
    TDBConvertObjectFactory* targetConvert = nullptr;
};
void PublishProcessObjects(const TProcessObjects& objects);
// The objects the calling thread sees: its own while a TThreadProcessObjects lives on it, else
// those published for the process.
const TProcessObjects& PublishedProcessObjects();

// Gives the thread that creates it objects of its own (a worker that copies items with connections
// of its own) until it goes; the process's objects stay as they are for every other thread.
class TThreadProcessObjects {
public:
    explicit TThreadProcessObjects(const TProcessObjects& objects);
    ~TThreadProcessObjects();
    TThreadProcessObjects(const TThreadProcessObjects&) = delete;
    TThreadProcessObjects& operator=(const TThreadProcessObjects&) = delete;

private:
    TProcessObjects m_objects;
    const TProcessObjects* m_before;
};

}  // namespace corvantis
