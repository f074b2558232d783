#include "data/serverziel.h"
#include "data/sqldialekt.h"
#include "platform/settingsfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Fall {
    const char* sqlite;
    const char* postgres;
};

TEST(SqlDialekt, StatementsAreRewrittenForPostgres) {
    const Fall faelle[] = {
        // the result columns keep the statement's spelling: exports print them
        {"select [Betrag], T_Buchungen.Text, count(*), sum(x) AS Summe from T_Buchungen",
         "select Betrag AS \"Betrag\", T_Buchungen.Text AS \"Text\", count(*), sum(x) AS "
         "\"Summe\" from T_Buchungen"},
        {"SELECT DISTINCT a.Name FROM t a where x in (select id from u)",
         "SELECT DISTINCT a.Name AS \"Name\" FROM t a where x in (select id from u)"},
        {"iif([isteinnahme]=2,[betrag]*-1,[betrag]) AS Betrag",
         "(CASE WHEN isteinnahme=2 THEN betrag*-1 ELSE betrag END) AS Betrag"},
        // nested, with a call and a literal holding a comma and brackets inside
        {"IIf([isteu]=2,iif([isteinnahme]=1,[St_betrag],Null),abs([St_betrag]))",
         "(CASE WHEN isteu=2 THEN (CASE WHEN isteinnahme=1 THEN St_betrag ELSE Null END) ELSE "
         "abs(St_betrag) END)"},
        {"iif([istEinnahme]=1,'Ein, [nahmen]','Aus''gaben')",
         "(CASE WHEN istEinnahme=1 THEN 'Ein, [nahmen]' ELSE 'Aus''gaben' END)"},
        // a name merely ending in iif, a placeholder and a quoted name stay
        {"select tariif(1) from t where x = :iif and \"[a]\" = 1",
         "select tariif(1) from t where x = :iif and \"[a]\" = 1"},
        {"select sum(iif( [isteu] = 1 , [betrag] , ([betrag]-[st_betrag]))) from t",
         "select sum((CASE WHEN isteu = 1 THEN betrag ELSE (betrag-st_betrag) END)) from t"},
        {"update t set a = 1 order by BKName COLLATE DEUTSCH",
         "update t set a = 1 order by BKName COLLATE DEUTSCH"},
        {"delete from t where [Mein Feld] = 1", "delete from t where \"mein feld\" = 1"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(sqldialekt::fuerPostgres(QString::fromUtf8(f.sqlite)),
                  QString::fromUtf8(f.postgres))
            << f.sqlite;
}

TEST(SqlDialekt, TemplateDefinitionsGetTheServersTypes) {
    EXPECT_EQ(sqldialekt::ddlFuerPostgres(QStringLiteral("CREATE TABLE T_Buchungen (\n"
                                                         "    ID INTEGER PRIMARY KEY,\n"
                                                         "    Betrag      INTEGER, -- currency\n"
                                                         "    Text TEXT,\n"
                                                         "    Steuersatz  INTEGER\n)")),
              QStringLiteral("CREATE TABLE T_Buchungen (\n    ID BIGINT PRIMARY KEY,\n"
                             "    Betrag      BIGINT, \n    Text TEXT,\n"
                             "    Steuersatz  NUMERIC\n)"));
    EXPECT_EQ(sqldialekt::ddlFuerPostgres(
                  QStringLiteral("CREATE INDEX ix ON T_Buchungen (ID) WHERE typeof(mandant) NOT "
                                 "IN ('integer', 'null')")),
              QString());
    EXPECT_EQ(sqldialekt::ddlFuerPostgres(QStringLiteral("CREATE INDEX ix_a ON T_Anlagen "
                                                         "(mandant, Anschaffung)")),
              QStringLiteral("CREATE INDEX ix_a ON T_Anlagen (mandant, Anschaffung)"));
}

TEST(ServerZiel, UrlsAreReadAsLibpqReadsThem) {
    QString fehler;
    auto z = serverziel::lesen(QStringLiteral("postgresql://anna@buero.local:5433/velmora?sslmode="
                                              "require"),
                               &fehler);
    ASSERT_TRUE(z) << fehler.toStdString();
    EXPECT_EQ(z->benutzer, QStringLiteral("anna"));
    EXPECT_EQ(z->host, QStringLiteral("buero.local"));
    EXPECT_EQ(z->port, 5433);
    EXPECT_EQ(z->datenbank, QStringLiteral("velmora"));
    EXPECT_EQ(z->anzeige(), QStringLiteral("postgresql://anna@buero.local/velmora"));
    EXPECT_EQ(z->treiberOptionen(), QStringLiteral("sslmode=require;connect_timeout=5"));

    // handed on to another program unchanged
    const auto wieder = serverziel::lesen(z->url(), &fehler);
    ASSERT_TRUE(wieder) << z->url().toStdString();
    EXPECT_EQ(wieder->benutzer, z->benutzer);
    EXPECT_EQ(wieder->host, z->host);
    EXPECT_EQ(wieder->port, z->port);
    EXPECT_EQ(wieder->datenbank, z->datenbank);
    EXPECT_EQ(wieder->optionen, z->optionen);

    z = serverziel::lesen(QStringLiteral("postgresql:///velmora?host=/run/postgresql&user=bert"),
                          &fehler);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->host, QStringLiteral("/run/postgresql"));
    EXPECT_EQ(z->benutzer, QStringLiteral("bert"));
    EXPECT_EQ(z->port, 5432);
    const auto sockel = serverziel::lesen(z->url(), &fehler);
    ASSERT_TRUE(sockel) << z->url().toStdString();
    EXPECT_EQ(sockel->host, QStringLiteral("/run/postgresql"));

    for (const char* falsch :
         {"postgresql://anna:geheim@host/velmora", "postgresql://host/velmora?password=x",
          "postgresql://host/", "mysql://host/velmora", "postgresql://host:99999/velmora"}) {
        fehler.clear();
        EXPECT_FALSE(serverziel::lesen(QString::fromUtf8(falsch), &fehler)) << falsch;
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Die Datenbankadresse"))) << falsch;
    }
}

TEST(ServerZiel, OptionBeforeEnvironmentBeforeSettings) {
    QTemporaryDir dir;
    SettingsFile ini(dir.filePath(QStringLiteral("velmora.ini")));
    const QByteArray alt = qgetenv("VELMORA_DB");
    qunsetenv("VELMORA_DB");
    EXPECT_EQ(serverziel::waehlen(std::nullopt, ini), QString());
    ASSERT_TRUE(ini.writeString(QStringLiteral("Datenbank"), QStringLiteral("Verbindung"),
                                QStringLiteral("postgresql://ini/velmora")));
    EXPECT_EQ(serverziel::waehlen(std::nullopt, ini), QStringLiteral("postgresql://ini/velmora"));
    qputenv("VELMORA_DB", "postgresql://env/velmora");
    EXPECT_EQ(serverziel::waehlen(std::nullopt, ini), QStringLiteral("postgresql://env/velmora"));
    EXPECT_EQ(serverziel::waehlen(QStringLiteral("postgresql://opt/velmora"), ini),
              QStringLiteral("postgresql://opt/velmora"));
    if (alt.isNull())
        qunsetenv("VELMORA_DB");
    else
        qputenv("VELMORA_DB", alt);
}

} // namespace
