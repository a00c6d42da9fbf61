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

// What the queue itself says, for a job CUPS does not have; empty when it has no
// complaint. A queue CUPS does not know gives CUPS's own answer.
struct TQueueState {
    bool Known = false;
    bool Accepting = true;
    bool Stopped = false;
    QString Message;
};

TQueueState QueueState(const QByteArray& queue) {
    TQueueState state;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest) {
        state.Message = LastCupsError();
        return state;
    }
    state.Known = true;
    const auto option = [dest](const char* name) {
        return QByteArray(cupsGetOption(name, dest->num_options, dest->options));
    };
    state.Accepting = option("printer-is-accepting-jobs") != "false";
    state.Stopped = option("printer-state").toInt() == IPP_PSTATE_STOPPED;
    state.Message = QString::fromUtf8(option("printer-state-message"));
    cupsFreeDests(1, dest);
    return state;
}

} // namespace

TPrintJobCheck::TPrintJobCheck(QString queue, QString title)
    : QueueName(std::move(queue)), Title(std::move(title)) {
    const TJobList list(QueueName.toLocal8Bit(), false);
    for (int i = 0; i < list.Count; ++i)
        NewestBefore = std::max(NewestBefore, list.Jobs[i].id);
}

TPrintJobOutcome TPrintJobCheck::Check() const {
    // The submission's answer, before the questions below replace it.
    const ipp_status_t submitted = cupsLastError();
    const QString submittedReason = LastCupsError();
    const QByteArray queue = QueueName.toLocal8Bit();

    TPrintJobOutcome outcome;
    const cups_job_t* job = nullptr;
    {
        const TJobList list(queue, true);
        const QByteArray title = Title.toUtf8();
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

    outcome.Kind = TPrintJobOutcome::TKind::Failed;
    if (submitted >= IPP_STATUS_REDIRECTION_OTHER_SITE && !submittedReason.isEmpty()) {
        outcome.Reason = submittedReason;
        return outcome;
    }
    const TQueueState state = QueueState(queue);
    if (!state.Known && !state.Message.isEmpty())
        outcome.Reason = state.Message;
    else if (!state.Accepting)
        outcome.Reason =
            state.Message.isEmpty() ? QStringLiteral("the queue rejects jobs") : state.Message;
    else
        outcome.Reason = QStringLiteral("CUPS has no job for it");
    return outcome;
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
