// Saves the author's model file and a course archive over and over, through
// the same calls as the designer (the facade's model save, the package
// manager's archive save as the topic editor does it), each alternating
// between two documents. In <folder>, the archive is "course.zip"; the
// reference copies "model.old", "model.new", "course.old.zip" and
// "course.new.zip" are written first by those same saves, then
// "ready <index> <model file>" is printed and the saves go on until the process is
// killed. One writer process is forked for each folder named (see
// forkwriters.h), with its HOME, TMPDIR and XDG folders in <folder>'s
// parent: home, tmp, config, data and cache.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tests/savekill/forkwriters.h"
#include "core/applicationinterface.h"
#include "core/managerpackage.h"
#include "core/modelstore.h"
#include "datamodel/blockimage.h"
#include "datamodel/blocktext.h"
#include "datamodel/course.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/tesyrapath.h"
#include "datamodel/topic.h"

using namespace tesyra;

namespace {

const QString cst_login = QStringLiteral("author");

// An author's workspace of some topics with two courses each.
void fillModel(datamodel::TesyraModel& model, int variant)
{
    model.setVersion(QStringLiteral("1"));
    model.setDescription(variant == 0 ? QStringLiteral("first") : QStringLiteral("second, a little longer"));
    for (int i = 0; i < 30 + variant * 3; ++i) {
        datamodel::Topic topic;
        topic.setName(QStringLiteral("Topic %1 (%2)").arg(i).arg(variant));
        topic.setDescription(QStringLiteral("A topic about things, number %1.").arg(i));
        topic.setLangId(QStringLiteral("en"));
        for (int version = 1; version <= 2; ++version) {
            datamodel::Course course;
            course.setVersion(version);
            course.setPackage(QStringLiteral("topic_%1_%2_%3").arg(i).arg(version).arg(variant));
            course.setColor(variant == 0 ? QStringLiteral("#ff0000") : QStringLiteral("#00ff00"));
            topic.courseList().append(course);
        }
        model.get_topicModel().addTopic(&topic);
    }
}

// A course of some pages of text, one of them with a picture.
void fillPackage(datamodel::Package& package, int variant, const QString& image)
{
    package.setName(QStringLiteral("course"));
    for (int i = 0; i < 20; ++i) {
        datamodel::Page page;
        datamodel::BlockText text;
        text.setText(
            QStringLiteral("<p>Page %1, version %2 of the course, with a line to read.</p>").arg(i).arg(variant));
        text.setPosition(QList<int> { 0 });
        page.blockList().add(&text);
        if (i == variant) {
            datamodel::BlockImage picture;
            picture.setImage(image);
            picture.setPosition(QList<int> { 1 });
            page.blockList().add(&picture);
        }
        package.pageList().add(page);
    }
}

bool copy(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Writes the references in folder, then saves until killed.
int saveUntilKilled(int argc, char** argv, int index, const QString& folder)
{
    // The writer's own home and settings, beside its folder.
    const QByteArray own = QFileInfo(folder).absolutePath().toLocal8Bit();
    const char* dirs[][2] = { { "HOME", "/home" },
                              { "TMPDIR", "/tmp" },
                              { "XDG_CONFIG_HOME", "/config" },
                              { "XDG_DATA_HOME", "/data" },
                              { "XDG_CACHE_HOME", "/cache" } };
    for (const auto& dir : dirs)
        ::setenv(dir[0], (own + dir[1]).constData(), 1);
    QCoreApplication application(argc, argv);
    // No plugins: the saves need none, and the network manager's bearer
    // plugins would start their threads and bus connections in every writer.
    QCoreApplication::setLibraryPaths({});
    const QString archive = folder + QStringLiteral("/course.zip");
    datamodel::TesyraPath::makePath(false);

    const QString image = folder + QStringLiteral("/picture.png");
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'p')) != 4096)
            return 1;
    }

    datamodel::TesyraModel models[2];
    fillModel(models[0], 0);
    fillModel(models[1], 1);
    datamodel::Package packages[2];
    fillPackage(packages[0], 0, image);
    fillPackage(packages[1], 1, image);

    core::ApplicationInterface facade;
    facade.setLogin(cst_login);
    const QString modelFile = core::ModelStore::file(cst_login);
    core::ManagerPackage manager;
    QObject::connect(&manager, &core::ManagerPackage::errorChanged, [&manager] {
        if (!manager.get_error().isEmpty()) {
            std::fprintf(stderr, "archive save failed: %s\n", qPrintable(manager.get_error()));
            QCoreApplication::exit(1);
        }
    });

    // The references, by the saves themselves.
    const char* names[2] = { "old", "new" };
    for (int variant = 0; variant < 2; ++variant) {
        facade.set_tesyraModel(models[variant]);
        if (!facade.saveTesyraModel(false)
            || !copy(modelFile, folder + QStringLiteral("/model.") + QLatin1String(names[variant]))) {
            std::fputs("cannot write the reference models\n", stderr);
            return 1;
        }
    }
    int archiveStep = 0;
    bool running = false;
    QObject::connect(&manager, &core::ManagerPackage::packageWrited, [&] {
        if (!running) {
            if (!copy(archive, folder + QStringLiteral("/course.") + QLatin1String(names[archiveStep])
                                   + QStringLiteral(".zip"))) {
                QCoreApplication::exit(1);
                return;
            }
            if (archiveStep == 1) {
                running = true;
                std::printf("ready %d %s\n", index, qPrintable(modelFile));
                std::fflush(stdout);
            }
        }
        ++archiveStep;
        manager.save(archive, &packages[archiveStep % 2]);
    });
    manager.save(archive, &packages[0]);

    // The model is saved between the archive's events, while its writer
    // thread packs.
    unsigned long modelStep = 0;
    QTimer modelSaves;
    modelSaves.setInterval(0);
    QObject::connect(&modelSaves, &QTimer::timeout, [&] {
        if (!running)
            return;
        facade.set_tesyraModel(models[++modelStep % 2]);
        if (!facade.saveTesyraModel(false))
            QCoreApplication::exit(1);
    });
    modelSaves.start();
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: tesyra_designerwriter <folder>...\n", stderr);
        return 2;
    }
    const std::vector<std::string> folders(argv + 1, argv + argc);
    return savekill::forkWriters(folders, [argc, argv](int index, const std::string& folder) {
        return saveUntilKilled(argc, argv, index, QString::fromLocal8Bit(folder.c_str()));
    });
}
