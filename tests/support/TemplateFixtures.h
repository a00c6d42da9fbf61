#pragma once

#include "TestFiles.h"

#include <QByteArray>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>

// Small label template databases for the tools: a gLabels templates file (the real
// Avery 5160 and two of its equivalents, a round label), a LibreOffice labels.xml
// (the real Herma 4360) and, where asked, a damaged file.
namespace TemplateFixtures {

inline const QByteArray GLabels = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Avery" part="5160" size="US-Letter" _description="Address Labels">
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.15625in" y0="0.5in" dx="2.78125in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Avery" part="5260" equiv="5160"/>
  <Template brand="Avery" part="8160" equiv="5160"/>
  <Template brand="Avery" part="5294" size="US-Letter" _description="Round Labels">
    <Label-round id="0" radius="0.75in">
      <Layout nx="4" ny="5" x0="0.5in" y0="0.75in" dx="2in" dy="2in"/>
    </Label-round>
  </Template>
</Glabels-templates>
)";

inline const QByteArray LibreOffice = R"(<?xml version='1.0' encoding='UTF-8'?>
<manufacturers>
<manufacturer name="Herma A4">
    <label id="L0">
        <name>4360 SuperPrint weiß</name>
        <measure>S;7000;3600;7000;3600;0;450;3;8;21000;29700</measure>
    </label>
</manufacturer>
</manufacturers>
)";

// Writes the databases into folder (made when missing); damaged adds a broken file.
inline void Write(const QString& folder, bool damaged = false) {
    QDir().mkpath(folder);
    TestFiles::WriteAll(folder + QStringLiteral("/avery-us-templates.xml"), GLabels);
    TestFiles::WriteAll(folder + QStringLiteral("/labels.xml"), LibreOffice);
    if (damaged)
        TestFiles::WriteAll(folder + QStringLiteral("/broken-templates.xml"), GLabels.left(200));
}

// The environment of a tool that reads its databases from folder.
inline QProcessEnvironment Reading(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TABWRIGHT_LABEL_DATABASES"), folder);
    return env;
}

} // namespace TemplateFixtures
