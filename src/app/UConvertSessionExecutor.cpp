#include "app/UConvertSessionExecutor.h"

#include "app/UConvertSession.h"
#include "app/ULoadVerifier.h"
#include "base/UAppConfig.h"
#include "base/UErrors.h"
#include "base/ULog.h"
#include "base/UStrUtils.h"
#include "engine/UConvertOutputer.h"
#include "options/UConvertMiscOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USourceSetOptions.h"

#include <algorithm>
#include <cstdio>

namespace corvantis {

// ---- TConvertSessionExecutor ----

TConvertSessionExecutor::TConvertSessionExecutor() : m_converter(std::make_unique<TGridDataConverter>())
{
    m_converter->SetItem(&m_item);
}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetOutputer(TOutputer& outputer) { m_outputer = &outputer; }

void TConvertSessionExecutor::Output(const std::string& line)
{
    LogDebug(line);
    if (m_outputer)
        m_outputer->OutputLine(line);
}

void TConvertSessionExecutor::Stop()
{
    m_stopped.store(true);
    m_converter->Stop();
}

bool TConvertSessionExecutor::VerifiesItems() const
{
    if (m_verifyForced)
        return *m_verifyForced;
    return (m_session && m_session->Misc().VerifyAfterLoad()) || AppConfig().verifyAfterLoad;
}

bool TConvertSessionExecutor::TableCreatedNow() const
{
    const auto* map = dynamic_cast<const TNToNItemMapOptions*>(&m_session->ItemMap());
    return map && map->CreatedNow;
}

bool TConvertSessionExecutor::VerifyItem()
{
    if (!m_verifier)
        return false;
    const TVerifyOutcome outcome = m_verifier->AfterItem(m_item, *m_converter, TableCreatedNow());
    if (!outcome.line.empty())
        Output(outcome.line);
    return outcome.differs;
}

std::string TConvertSessionExecutor::ItemsWord() const
{
    // Database sessions leave the store type empty; their source type names the set ("TableSet").
    const TConvertTypeOptions& options = m_session->ConvertTypeOptions();
    return corvantis::ItemsWord(options.SourceStoreType().empty() ? options.SourceType() : options.SourceStoreType());
}

bool TConvertSessionExecutor::Execute()
{
    if (!m_session)
        throw EConvertError("TConvertSessionExecutor.Execute: no session");
    if (m_dumpRecent)
        m_session->DumpRecent();
    m_itemCount = m_session->ItemCount();
    if (m_batchOutputer) {
        m_batchOutputer->Start();
        m_batchOutputer->SetItemCount(m_itemCount);
    }
    if (auto* convertOutputer = dynamic_cast<TConvertOutputer*>(m_outputer))
        convertOutputer->Bind(m_converter->Status());
    try {
        RunItems();
    } catch (const std::exception& e) {
        Output(e.what());
        LogError(std::string("In TConvertSessionExecutor.Execute, ") + e.what());
        return false;
    }
    return true;
}

void TConvertSessionExecutor::ReportFailure(const std::string& place, const std::string& message)
{
    if (m_firstFailure.empty())
        m_firstFailure = message;
    Output("Convert Failed");
    Output("ConvertSessionExecutor.Convert " + place + " Exception");
    Output(message);
    if (Trim(message) == "I/O error 32")
        Output("Please close data file if it is opened in other application.");
    if (m_batchOutputer)
        m_batchOutputer->SetResult("Failed");
    LogError("In " + place + ", " + message);
}

void TConvertSessionExecutor::RunItems()
{
    m_firstFailure.clear();
    m_attempted = 0;
    m_notRun = 0;
    m_totalConverted = 0;
    m_failedItems.clear();
    m_item.MultiItem = m_itemCount > 1;
    m_verifier = VerifiesItems() ? std::make_unique<TLoadVerifier>() : nullptr;
    Output("Start Convert");
    for (int i = 0; i < m_itemCount && !m_stopped; ++i) {
        ++m_attempted;
        std::string itemName = "Item on index: " + std::to_string(i);
        try {
            m_session->ConfigOne(i);
            m_item.SourceOptions = &m_session->SourceSet().SourceOptions();
            m_item.DestOptions = &m_session->DestSet().DestOptions();
            m_item.RowsSelect = &m_session->RowsSelect();
            m_item.Misc = &m_session->Misc();
            itemName = m_item.SourceOptions->GetSourceCaption();
        } catch (const std::exception& e) {
            // The result record names this item, not the one before it.
            if (m_batchOutputer)
                m_batchOutputer->SetItemName(itemName);
            ReportFailure("ConvertSession.ConfigOne(" + std::to_string(i) + ")", e.what());
            m_failedItems.push_back(itemName);
            ++m_notRun;
            continue;
        }
        if (m_batchOutputer)
            m_batchOutputer->SetItemName(itemName);
        if (m_verifier)
            m_verifier->BeforeItem(m_item, TableCreatedNow());
        bool ran = true;
        if (m_item.DestOptions->TransfersData()) {
            try {
                m_converter->Run();
            } catch (const std::exception& e) {
                const std::string step = m_converter->StepName().empty() ? e.what() : m_converter->StepName();
                char text[512];
                std::snprintf(text, sizeof text, "MaybeExceptReason: %s , DataIndex: %d. ", step.c_str(),
                              static_cast<int>(m_converter->LoopCount()));
                LogDebug(text);
                ReportFailure("GridDataConverter.Execute", e.what());
                m_failedItems.push_back(itemName);
                ++m_notRun;
                ran = false;
                // Rows that reached the table before the failure are counted and told, so that a
                // run again can tell what happened (an Append would add them a second time).
                const std::int64_t written = m_converter->Status().Converted;
                m_totalConverted += written;
                if (written > 0)
                    Output(std::to_string(written) + " rows of this item were written to the destination before it "
                           "failed.");
                if (m_firstFailure.empty())
                    m_firstFailure = e.what();
            }
        }
        const bool differs = ran && VerifyItem();
        try {
            m_session->AfterConvertOne(i);
        } catch (const std::exception& e) {
            char text[128];
            std::snprintf(text, sizeof text, "ConvertSession.AfterConvertOne(%d): ", i);
            LogDebug(text + std::string(e.what()));
        }
        if (!ran) {
            if (m_converter->DestinationLost()) {
                if (i + 1 < m_itemCount)
                    Output("The destination connection is lost: the remaining " + std::to_string(m_itemCount - i - 1) +
                           " " + ItemsWord() + " are not run.");
                break;
            }
            continue;
        }
        const TConvertStatus& status = m_converter->Status();
        const std::int64_t converted = m_item.DestOptions->TransfersData() ? status.Converted : 0;
        m_totalConverted += converted;
        const bool partly = m_converter->Stopped() || status.ErrorCount > 0 || differs;
        if (partly)
            m_failedItems.push_back(itemName);
        if (m_batchOutputer) {
            m_batchOutputer->SetResult(partly ? "Partly" : "Success");
            m_batchOutputer->SetConverted(converted);
            m_batchOutputer->SetTarget(m_item.DestOptions->GetDestCaption());
        }
    }
    // A writer the items share and that no item ended (the last one did not get to it) ends here.
    m_converter->CloseSharedWriter();
    // The log belongs to the thread that runs the items: the stop is told here, not by Stop.
    if (m_stopped.load())
        Output("Stopped");
    m_stopped.store(false);
    m_converter->ResetStop();
    Output("Total Convert Records: " + std::to_string(m_totalConverted));
    Output("End Convert");
    if (m_itemCount > 1) {
        const std::string word = ItemsWord();
        const int failed = static_cast<int>(m_failedItems.size());
        Output("Total " + std::to_string(m_itemCount) + " " + word);
        Output("Converted " + std::to_string(m_attempted) + " " + word);
        Output("Succeeded " + std::to_string(m_attempted - failed) + " " + word);
        Output("Failed (partly) " + std::to_string(failed) + " " + word);
        if (failed > 0) {
            Output("Failed (partly) " + word + ":");
            for (const auto& name : m_failedItems)
                Output(name);
        }
    }
    if (m_batchOutputer)
        m_batchOutputer->SetTotal(m_totalConverted);
}

CORVANTIS_REGISTER_CLASS(UConvertSessionExecutor, TConvertSessionExecutor);

}  // namespace corvantis
