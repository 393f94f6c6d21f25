#pragma once

#include "figuretable.h"

#include "support/framereports.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class DemoPlatform;

// Each real game engine's frame rate in the launcher's game window against
// the bare view on the same page and size (the launcher must add no cost to
// the game's frames) and, for the record, against chromium --app. Every
// contender runs with the engine switches of its own choosing: the
// environment's --disable-gpu is taken out.
class EngineRounds
{
public:
    struct Setup
    {
        QString logDir;
        QString chromium; // empty: no chromium figures
        QString bareView;
        QRect workArea;
        // Given to the launcher and the bare view alike as
        // QTWEBENGINE_CHROMIUM_FLAGS; empty: none, each chooses its own.
        QString engineFlags;
    };

    EngineRounds(FigureTable& table, Setup setup);

    // Brings up a platform on the build's port for each engine in turn;
    // none may be running there.
    void run(int rounds);

private:
    struct Engine
    {
        QString name;  // "phaser"
        QString title; // "Phaser"
        QString page;  // "phaser.html"
    };
    struct Measured
    {
        double fps = 0;
        FrameReport last;
    };

    void describe(const Engine& engine);
    void round(const Engine& engine, DemoPlatform& platform);
    std::optional<Measured> launcherFps(const Engine& engine, DemoPlatform& platform);
    std::optional<Measured> bareFps(const Engine& engine, DemoPlatform& platform);
    std::optional<Measured> chromiumFps(const Engine& engine, DemoPlatform& platform);
    std::optional<Measured> measure(const DemoPlatform& platform, const QString& side) const;
    void sample(const QString& figure, bool ours, const std::optional<Measured>& measured,
                const QString& side);
    void noteRenderers();
    QStringList engineEnvironment(QStringList environment) const;
    QStringList chromiumArguments(const Engine& engine, const QString& dataDir,
                                  const QString& address) const;
    QString logFile(const QString& name) const;

    FigureTable& m_table;
    Setup m_setup;
    QStringList m_swiftShaderFor; // engines that chromium runs on its software WebGL
    std::vector<double> m_loads;
    QStringList m_seen; // "phaser in the launcher: canvas at 1920x1010 ..." once each
};
