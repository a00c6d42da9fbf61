#pragma once

// This test process as a client of a private CUPS scheduler, through libcups (which
// Qt's print support uses too), and what the scheduler says about a job.

#include "PrivateCups.h"

#include <cups/cups.h>

// From now on this process's CUPS client (libcups, and Qt through it) talks to the
// scheduler cups and to no other, with no default destination of the environment's.
inline void UseForThisProcess(const TPrivateCups& cups) {
    const QProcessEnvironment env = cups.Environment();
    for (const char* name : {"CUPS_SERVER", "CUPS_SERVERROOT", "HOME"})
        qputenv(name, env.value(QString::fromLatin1(name)).toLocal8Bit());
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    // Forgets the server libcups read from the environment before, and its connection.
    cupsSetServer(nullptr);
}

// A job's attribute as text (a keyword, name, integer or boolean); empty when the
// scheduler does not say.
inline QByteArray JobAttribute(int jobId, const char* name) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QByteArray value;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        const ipp_tag_t tag = ippGetValueTag(attribute);
        if (tag == IPP_TAG_INTEGER || tag == IPP_TAG_ENUM)
            value = QByteArray::number(ippGetInteger(attribute, 0));
        else if (tag == IPP_TAG_BOOLEAN)
            value = ippGetBoolean(attribute, 0) ? "true" : "false";
        else if (const char* text = ippGetString(attribute, 0, nullptr))
            value = text;
    }
    ippDelete(response);
    return value;
}

// A private scheduler with queues of one printer description, each writing its jobs
// to the file QUEUE-out.pdf in the scheduler's folder, the first the default unless
// told otherwise, used by this process's CUPS client.
struct TClientScheduler {
    TPrivateCups Cups;
    QString Problem; // why it is not ready; empty when it is

    TClientScheduler(const QStringList& queues, const QByteArray& ppd, bool withDefault = true) {
        if (!Cups.ready()) {
            Problem = Cups.problem();
            return;
        }
        for (const QString& queue : queues)
            if (Problem.isEmpty())
                Problem = Cups.AddQueue(queue, ppd, Out(queue));
        if (Problem.isEmpty() && withDefault && !queues.isEmpty())
            Problem = Cups.Admin({QStringLiteral("-d"), queues.first()});
        UseForThisProcess(Cups);
    }
    QString Out(const QString& queue) const {
        return Cups.Folder() + QLatin1Char('/') + queue + QStringLiteral("-out.pdf");
    }
    bool Printed(const QString& queue) const { return QFileInfo(Out(queue)).size() > 0; }
    // The jobs the scheduler has not finished, as lpstat lists them.
    QByteArray OpenJobs() const {
        QByteArray out;
        Cups.Run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &out);
        return out.trimmed();
    }
};
