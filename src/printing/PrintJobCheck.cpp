#include "PrintJobCheck.h"

#include "base/Failure.h"

#include <algorithm>
#include <cups/cups.h>
#include <utility>

namespace {

// The jobs CUPS keeps for a queue, finished ones included; none when CUPS cannot be
// asked. The caller frees them with cupsFreeJobs.
struct TJobList {
    cups_job_t* Jobs = nullptr;
    int Count = 0;
    TJobList(const QByteArray& queue, bool mine) {
        Count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &Jobs, queue.constData(), mine ? 1 : 0,
                             CUPS_WHICHJOBS_ALL);
        if (Count < 0)
            Count = 0;
    }
    ~TJobList() { cupsFreeJobs(Count, Jobs); }
    TJobList(const TJobList&) = delete;
    TJobList& operator=(const TJobList&) = delete;
};

QString LastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

// A request that found no scheduler to answer it.
bool Unreached(const ipp_t* response) {
    return !response && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

QString UnreachedReason(const QString& why) {
    return QStringLiteral("CUPS cannot be reached: %1").arg(why);
}

// What the scheduler says of the queue itself.
struct TQueueState {
    bool Reached = false; // the scheduler answered
    bool Known = false;   // and knows the queue
    bool Accepting = true;
    bool Stopped = false;
    QString Message; // the scheduler's, or why it could not be asked
};

TQueueState QueueState(const QByteArray& queue) {
    TQueueState state;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const ipp_status_t status = cupsLastError();
    state.Message = LastCupsError();
    state.Reached = !Unreached(response);
    if (response && status < IPP_STATUS_REDIRECTION_OTHER_SITE) {
        state.Known = true;
        state.Message.clear();
        if (ipp_attribute_t* accepting =
                ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            state.Accepting = ippGetBoolean(accepting, 0);
        if (ipp_attribute_t* printerState =
                ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            state.Stopped = ippGetInteger(printerState, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* message =
                ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            state.Message = QString::fromUtf8(ippGetString(message, 0, nullptr));
    }
    ippDelete(response);
    return state;
}

} // namespace

namespace {

// The queue CUPS knows: Qt names a printer's instance as QUEUE/INSTANCE.
QByteArray CupsQueue(const QString& printer) {
    return printer.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
}

} // namespace

TPrintJobCheck::TPrintJobCheck(QString queue, QString title)
    : QueueName(std::move(queue)), Title(std::move(title)) {
    const TJobList list(CupsQueue(QueueName), false);
    for (int i = 0; i < list.Count; ++i)
        NewestBefore = std::max(NewestBefore, list.Jobs[i].id);
}

TPrintJobOutcome TPrintJobCheck::Check() const {
    // The submission's answer, before the questions below replace it.
    const ipp_status_t submitted = cupsLastError();
    const QString submittedReason = LastCupsError();
    const QByteArray queue = CupsQueue(QueueName);

    TPrintJobOutcome outcome;
    const cups_job_t* job = nullptr;
    {
        const TJobList list(queue, true);
        const QByteArray title = Title.toLocal8Bit(); // as Qt hands it over
        const QByteArray user(cupsUser());
        for (int i = 0; i < list.Count; ++i) {
            const cups_job_t& candidate = list.Jobs[i];
            if (candidate.id > NewestBefore && title == candidate.title &&
                (!candidate.user || user == candidate.user) && (!job || candidate.id > job->id))
                job = &candidate;
        }
        if (job) {
            outcome.JobId = job->id;
            if (job->state == IPP_JSTATE_CANCELED || job->state == IPP_JSTATE_ABORTED) {
                outcome.Kind = TPrintJobOutcome::TKind::Failed;
                outcome.Reason = job->state == IPP_JSTATE_CANCELED
                                     ? QStringLiteral("the job was cancelled")
                                     : QStringLiteral("the job was aborted");
            } else if (job->state == IPP_JSTATE_PENDING || job->state == IPP_JSTATE_HELD) {
                if (QueueState(queue).Stopped)
                    outcome.Kind = TPrintJobOutcome::TKind::Paused;
            }
            return outcome;
        }
    }

    // No job: the scheduler's own word on the queue, which names the problem better
    // than what the submission was told on its way (for a queue that is gone, a
    // missing file).
    const TQueueState state = QueueState(queue);
    const bool submissionFailed =
        submitted >= IPP_STATUS_REDIRECTION_OTHER_SITE && !submittedReason.isEmpty();
    // A scheduler that keeps no finished jobs has forgotten a job it took and printed.
    if (!submissionFailed && state.Known && state.Accepting)
        return outcome;
    outcome.Kind = TPrintJobOutcome::TKind::Failed;
    if (!state.Reached)
        outcome.Reason = UnreachedReason(state.Message);
    else if (!state.Known)
        outcome.Reason = state.Message;
    else if (submissionFailed)
        outcome.Reason = submittedReason;
    else
        outcome.Reason =
            state.Message.isEmpty() ? QStringLiteral("the printer rejects jobs") : state.Message;
    return outcome;
}

QString PrintSystemProblem() {
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const QString problem = Unreached(response) ? UnreachedReason(LastCupsError()) : QString();
    ippDelete(response);
    return problem;
}

QString PrintFailureMessage(const QString& queue, const QString& reason) {
    return QStringLiteral("Unable to print on %1 (%2)").arg(queue, reason);
}

QString PrinterPausedMessage(const QString& queue) {
    return QStringLiteral("The printer %1 is paused; the labels will print when it resumes.")
        .arg(queue);
}

TPrintJobOutcome RunPrintJob(QPagedPaintDevice& device, const std::function<void()>& abort,
                             const TPrintJob& job, const TPrintJobCheck* check) {
    try {
        job(device, abort);
    } catch (const Failure& failure) {
        return {TPrintJobOutcome::TKind::Failed, 0,
                failure.reason().isEmpty() ? failure.text() : failure.reason()};
    }
    return check ? check->Check() : TPrintJobOutcome{};
}
