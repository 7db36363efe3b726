// The smallest Qt Core program that waits in its event loop: the baseline for the service's
// resident memory.
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    return QCoreApplication::exec();
}
