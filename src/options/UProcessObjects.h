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
const TProcessObjects& PublishedProcessObjects();

}  // namespace corvantis
