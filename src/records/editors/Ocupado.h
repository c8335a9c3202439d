#pragma once

#include <QObject>
#include <QVariant>

namespace qv {

// The busy mark of a button: a second click while its handler runs does nothing.
class Ocupado {
public:
    explicit Ocupado(QObject* o) : o_(o) {
        if (o_->property("Tag").toInt() != 0) {
            livre_ = false;
            return;
        }
        o_->setProperty("Tag", 1);
    }
    ~Ocupado() {
        if (livre_)
            o_->setProperty("Tag", 0);
    }
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;
    bool livre() const { return livre_; }

private:
    QObject* o_;
    bool livre_ = true;
};

} // namespace qv
