#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;

// What became of a print job handed to CUPS. Qt's CUPS engine submits the job when
// the painter ends and keeps quiet about what CUPS answers, so the program asks CUPS
// itself whether the job exists and was accepted.
struct TPrintJobOutcome {
    enum class TKind {
        Accepted, // CUPS holds the job and will print it
        Paused,   // CUPS holds the job on a queue that is stopped: it waits
        Failed,   // there is no job; Reason says why
    };
    TKind Kind = TKind::Accepted;
    int JobId = 0;
    QString Reason;
};

// Finds the job one print run hands to a CUPS queue: made before the run, it notes
// the newest job id, so that the job found afterwards (on that queue, of this user,
// with this title, newer than that id) is the run's own. It talks to the scheduler
// libcups names from the environment (CUPS_SERVER, client.conf), as Qt does.
class TPrintJobCheck {
public:
    TPrintJobCheck(QString queue, QString title);

    // Right after the job was handed over, before any other request to CUPS on this
    // thread: the submission's own error is still CUPS's last one then.
    TPrintJobOutcome Check() const;

    const QString& Queue() const { return QueueName; }

private:
    QString QueueName;
    QString Title;
    int NewestBefore = 0;
};

// Why CUPS cannot be asked at all (its scheduler cannot be reached); empty when it
// answers.
QString PrintSystemProblem();

// "Unable to print on QUEUE (REASON)": how a failed job is told, in the program and
// by the page tool.
QString PrintFailureMessage(const QString& queue, const QString& reason);
// The information that a job waits on a paused queue.
QString PrinterPausedMessage(const QString& queue);

// A print run on a device; abort ends the device's job without printing any of it.
// It reports a failure by throwing Failure.
using TPrintJob = std::function<void(QPagedPaintDevice&, const std::function<void()>& abort)>;

// Runs job on device and, with a check, asks CUPS what became of it. A Failure the
// run throws is a failed outcome with its reason.
TPrintJobOutcome RunPrintJob(QPagedPaintDevice& device, const std::function<void()>& abort,
                             const TPrintJob& job, const TPrintJobCheck* check);
