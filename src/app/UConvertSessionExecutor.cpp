/*
 * Runs every item of a conversion session and collects how each one ended. Execute checks that a
 * session is set, starts the batch outputer and binds the converter's status to a
 * TConvertOutputer. RunItems then resets the run's counters and runs the items either one after
 * another or through the lanes, filling one TItemOutcome per item. RunItem configures an item
 * through the session, runs the converter when the destination takes data, verifies it and records
 * the result; ReportFailure writes the failure lines. TellOutcomes folds the outcomes into the
 * counters, clears the stop flag and writes the totals.
 */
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
    // The converter reads the item through this pointer; RunItem fills m_item's option pointers
    // from the session before each item that runs on this converter.
    m_converter->SetItem(&m_item);
}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetOutputer(TOutputer& outputer) { m_outputer = &outputer; }

void TConvertSessionExecutor::SetStreamsPerTable(int count)
{
    // Kept as well as passed on, because RunLane gives the same value to each lane's own
    // converter.
    m_streamsPerTable = count;
    m_converter->SetStreamsPerTable(count);
}

void TConvertSessionExecutor::Output(const std::string& line)
{
    // Every line reaches the debug log, even when no outputer is set.
    LogDebug(line);
    if (m_outputer)
        m_outputer->OutputLine(line);
}

void TConvertSessionExecutor::Stop()
{
    // The flag is set before the lock is taken. A lane that registers after this loop still sees
    // the flag in TLaneConverter's constructor and stops its converter there, so no lane converter
    // is missed.
    m_stopped.store(true);
    m_converter->Stop();
    const std::lock_guard<std::mutex> lock(m_lanesLock);
    for (TGridDataConverter* converter : m_laneConverters)
        converter->Stop();
}

bool TConvertSessionExecutor::VerifiesItems() const
{
    // A forced value wins even when it is false; only without one do the session's option or the
    // app config decide.
    if (m_verifyForced)
        return *m_verifyForced;
    return (m_session && m_session->Misc().VerifyAfterLoad()) || AppConfig().verifyAfterLoad;
}

bool TConvertSessionExecutor::TableCreatedNow(TConvertSession& session)
{
    // Only N-to-N item maps carry CreatedNow; any other map gives false.
    const auto* map = dynamic_cast<const TNToNItemMapOptions*>(&session.ItemMap());
    return map && map->CreatedNow;
}

bool TConvertSessionExecutor::VerifyItem(TItemContext& context)
{
    // Without a verifier an item never counts as differing.
    if (!context.verifier)
        return false;
    const TVerifyOutcome outcome =
        context.verifier->AfterItem(*context.item, *context.converter, TableCreatedNow(*context.session));
    if (!outcome.line.empty())
        context.output(outcome.line);
    return outcome.differs;
}

std::string TConvertSessionExecutor::ItemsWord() const
{
    // Database sessions leave the store type empty; their source type names the set ("TableSet").
    const TConvertTypeOptions& options = m_session->ConvertTypeOptions();
    // The word comes from the store type, or from the source type when the store type is empty.
    return corvantis::ItemsWord(options.SourceStoreType().empty() ? options.SourceType() : options.SourceStoreType());
}

bool TConvertSessionExecutor::Execute()
{
    // A missing session is thrown to the caller rather than reported as false; errors from
    // DumpRecent or ItemCount also reach the caller, since they come before the try block.
    if (!m_session)
        throw EConvertError("TConvertSessionExecutor.Execute: no session");
    if (m_dumpRecent)
        m_session->DumpRecent();
    m_itemCount = m_session->ItemCount();
    if (m_batchOutputer) {
        m_batchOutputer->Start();
        m_batchOutputer->SetItemCount(m_itemCount);
    }
    // Converter events reach the outputer through this binding; RunItemsInParallel binds it again
    // after its lanes end.
    if (auto* convertOutputer = dynamic_cast<TConvertOutputer*>(m_outputer))
        convertOutputer->Bind(m_converter->Status());
    // Any std::exception escaping the items is written out and logged, and Execute returns false;
    // the counters keep what TellOutcomes had not yet reached.
    try {
        RunItems();
    } catch (const std::exception& e) {
        Output(e.what());
        LogError(std::string("In TConvertSessionExecutor.Execute, ") + e.what());
        return false;
    }
    return true;
}

void TConvertSessionExecutor::ReportFailure(TItemContext& context, TItemOutcome& outcome, const std::string& place,
                                            const std::string& message)
{
    // Only the item's first message is kept, so a later failure of the same item does not replace
    // it.
    if (outcome.failure.empty())
        outcome.failure = message;
    // The lines go through context.output, so in a lane they stay inside the item's block.
    context.output("Convert Failed");
    context.output("ConvertSessionExecutor.Convert " + place + " Exception");
    context.output(message);
    // This one trimmed message gets an extra hint line.
    if (Trim(message) == "I/O error 32")
        context.output("Please close data file if it is opened in other application.");
    if (context.batch)
        context.batch->SetResult("Failed");
    LogError("In " + place + ", " + message);
}

// One item from its configuration to its result. The lines it logs and the result record go to
// the context, so that an item run beside others can tell them as one block.
void TConvertSessionExecutor::RunItem(TItemContext& context, int i, TItemOutcome& outcome)
{
    TConvertSession& session = *context.session;
    TConvertItem& item = *context.item;
    TGridDataConverter& converter = *context.converter;
    outcome.attempted = true;
    // A placeholder name, used when ConfigOne fails before the item's caption is known.
    outcome.name = "Item on index: " + std::to_string(i);
    try {
        session.ConfigOne(i);
        // The option pointers are read only after ConfigOne(i), because they come from the
        // session's sets as that call left them.
        item.SourceOptions = &session.SourceSet().SourceOptions();
        item.DestOptions = &session.DestSet().DestOptions();
        item.RowsSelect = &session.RowsSelect();
        item.Misc = &session.Misc();
        outcome.name = item.SourceOptions->GetSourceCaption();
    } catch (const std::exception& e) {
        // The result record names this item, not the one before it.
        if (context.batch)
            context.batch->SetItemName(outcome.name);
        ReportFailure(context, outcome, "ConvertSession.ConfigOne(" + std::to_string(i) + ")", e.what());
        outcome.listed = true;
        outcome.notRun = true;
        return;
    }
    if (context.batch)
        context.batch->SetItemName(outcome.name);
    if (context.verifier)
        context.verifier->BeforeItem(item, TableCreatedNow(session));
    bool ran = true;
    // When the destination takes no data, the converter does not run and the item counts 0 rows
    // (see the Converted line below).
    if (item.DestOptions->TransfersData()) {
        try {
            converter.Run();
        } catch (const std::exception& e) {
            // The step name is preferred; the exception text stands in when the converter names no
            // step.
            const std::string step = converter.StepName().empty() ? e.what() : converter.StepName();
            char text[512];
            // snprintf cuts the text to fit the 512-byte buffer.
            std::snprintf(text, sizeof text, "MaybeExceptReason: %s , DataIndex: %d. ", step.c_str(),
                          static_cast<int>(converter.LoopCount()));
            LogDebug(text);
            ReportFailure(context, outcome, "GridDataConverter.Execute", e.what());
            outcome.listed = true;
            outcome.notRun = true;
            ran = false;
            // Rows that reached the table before the failure are counted and told, so that a
            // run again can tell what happened (an Append would add them a second time).
            outcome.converted = converter.Status().Converted;
            if (outcome.converted > 0)
                context.output(std::to_string(outcome.converted) +
                               " rows of this item were written to the destination before it failed.");
        }
    }
    // Only items that ran are compared; a failed run is not verified.
    const bool differs = ran && VerifyItem(context);
    try {
        // AfterConvertOne runs whether or not the item ran; its errors are only logged and do not
        // mark the item failed.
        session.AfterConvertOne(i);
    } catch (const std::exception& e) {
        char text[128];
        std::snprintf(text, sizeof text, "ConvertSession.AfterConvertOne(%d): ", i);
        LogDebug(text + std::string(e.what()));
    }
    if (!ran) {
        // A lost destination is reported to the caller, which stops starting further items.
        outcome.destinationLost = converter.DestinationLost();
        return;
    }
    const TConvertStatus& status = converter.Status();
    outcome.converted = item.DestOptions->TransfersData() ? status.Converted : 0;
    // An item is listed as failed (partly) when it was stopped, had row errors or differs after
    // verifying; its batch result then says "Partly".
    outcome.listed = converter.Stopped() || status.ErrorCount > 0 || differs;
    if (context.batch) {
        context.batch->SetResult(outcome.listed ? "Partly" : "Success");
        context.batch->SetConverted(outcome.converted);
        context.batch->SetTarget(item.DestOptions->GetDestCaption());
    }
}

void TConvertSessionExecutor::RunItems()
{
    // The counters are reset at the start of each run, so a second Execute does not add to the
    // first one's totals.
    m_firstFailure.clear();
    m_attempted = 0;
    m_notRun = 0;
    m_totalConverted = 0;
    m_failedItems.clear();
    m_item.MultiItem = m_itemCount > 1;
    // A fresh verifier is made each run, or the old one is dropped when items are not verified.
    m_verifier = VerifiesItems() ? std::make_unique<TLoadVerifier>() : nullptr;
    Output("Start Convert");
    // A negative item count is clamped to zero items.
    std::vector<TItemOutcome> outcomes(static_cast<std::size_t>(std::max(m_itemCount, 0)));
    // A positive SetParallelItems value wins; 0 takes the config value.
    const int parallel = m_parallelItems > 0 ? m_parallelItems : AppConfig().parallelItems;
    // The refusal is only looked for when parallel running would apply. For example, with parallel
    // 4 and three items of which two write one table, the items run one after another and the
    // reason is told.
    const std::string refusal = parallel > 1 && m_itemCount > 1 ? ParallelRefusal() : std::string();
    if (!refusal.empty())
        Output("The " + ItemsWord() + " run one after another: " + refusal);
    if (parallel > 1 && m_itemCount > 1 && refusal.empty()) {
        RunItemsInParallel(outcomes, parallel);
    } else {
        TItemContext context{m_session, &m_item, m_converter.get(), m_batchOutputer, m_verifier.get(),
                             [this](const std::string& line) { Output(line); }};
        // The stop flag is checked before each item, so after Stop no further item starts.
        for (int i = 0; i < m_itemCount && !m_stopped; ++i) {
            TItemOutcome& outcome = outcomes[static_cast<std::size_t>(i)];
            RunItem(context, i, outcome);
            if (outcome.destinationLost) {
                // For example, with 5 items and the loss at i = 1, the line tells of the remaining
                // 3.
                if (i + 1 < m_itemCount)
                    Output("The destination connection is lost: the remaining " +
                           std::to_string(m_itemCount - i - 1) + " " + ItemsWord() + " are not run.");
                break;
            }
        }
    }
    TellOutcomes(outcomes);
}

// The closing lines of a run, the same whether its items ran one after another or at once.
void TConvertSessionExecutor::TellOutcomes(const std::vector<TItemOutcome>& outcomes)
{
    for (const TItemOutcome& outcome : outcomes) {
        // Items never started (after a stop or a lost destination) count neither as converted nor
        // as failed.
        if (!outcome.attempted)
            continue;
        ++m_attempted;
        m_totalConverted += outcome.converted;
        if (outcome.listed)
            m_failedItems.push_back(outcome.name);
        if (outcome.notRun)
            ++m_notRun;
        // This keeps the first non-empty failure in item order, which in a parallel run need not
        // be the first in time.
        if (m_firstFailure.empty())
            m_firstFailure = outcome.failure;
    }
    // A writer the items share and that no item ended (the last one did not get to it) ends here.
    m_converter->CloseSharedWriter();
    // The log belongs to the thread that runs the items: the stop is told here, not by Stop.
    if (m_stopped.load())
        Output("Stopped");
    // The flags are cleared so that the next Execute can run items again.
    m_stopped.store(false);
    m_converter->ResetStop();
    Output("Total Convert Records: " + std::to_string(m_totalConverted));
    Output("End Convert");
    // The summary is written only for runs of more than one item.
    if (m_itemCount > 1) {
        const std::string word = ItemsWord();
        const int failed = static_cast<int>(m_failedItems.size());
        Output("Total " + std::to_string(m_itemCount) + " " + word);
        Output("Converted " + std::to_string(m_attempted) + " " + word);
        // Succeeded is attempted minus listed: for example, 5 attempted and 2 listed give 3. Items
        // that did not run are among the listed ones.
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
