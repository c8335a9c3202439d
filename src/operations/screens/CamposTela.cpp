#include "operations/screens/CamposTela.h"

#include "app/Controles.h"
#include "app/LayoutLista.h"
#include "app/TListView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace qv {
namespace {

QLineEdit* colocar(QGridLayout* grade, int linha, int coluna, QLineEdit* e, const char* nome, const QString& rotulo,
                   bool obrigatorio) {
    e->setObjectName(QLatin1String(nome));
    SetHint(e, rotulo);
    e->setToolTip(rotulo);
    if (obrigatorio)
        SetTag(e, 1);
    auto* l = new QLabel(obrigatorio ? rotulo + QStringLiteral(" *") : rotulo, grade->parentWidget());
    l->setObjectName(QStringLiteral("lbl_") + QLatin1String(nome));
    grade->addWidget(l, linha, coluna);
    grade->addWidget(e, linha, coluna + 1);
    return e;
}

} // namespace

QLineEdit* CampoTexto(QGridLayout* grade, int linha, int coluna, const char* nome, const QString& rotulo,
                      bool obrigatorio, int largura) {
    auto* e = colocar(grade, linha, coluna, new QLineEdit(grade->parentWidget()), nome, rotulo, obrigatorio);
    if (largura > 0)
        e->setMaximumWidth(largura);
    return e;
}

QLineEdit* CampoData(QGridLayout* grade, int linha, int coluna, const char* nome, const QString& rotulo,
                     bool obrigatorio) {
    auto* e = colocar(grade, linha, coluna, new TDateEdit(grade->parentWidget()), nome, rotulo, obrigatorio);
    e->setMaximumWidth(130);
    return e;
}

QPushButton* BotaoPesquisa(QWidget* pai, const char* nome, const QString& dica) {
    auto* b = new QPushButton(QStringLiteral("..."), pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    b->setMaximumWidth(36);
    return b;
}

QPushButton* BotaoAcao(QWidget* pai, const char* nome, const QString& texto, const char* cor) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setMinimumHeight(32);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                    " padding: 4px 14px; } QPushButton:disabled { background: #BDC3C7; }")
                         .arg(QLatin1String(cor)));
    return b;
}

QLabel* RotuloTotal(QWidget* pai, const char* nome) {
    auto* l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(QLatin1String(nome));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

void AparenciaPadrao(TListView* lista) {
    QStringList nomes;
    for (const std::string& n : objetosListagemPadrao())
        nomes << QString::fromStdString(n);
    lista->setObjetosAparencia(nomes);
}

QComboBox* ComboStatus(QWidget* pai, const QString& nome, bool obrigatorio) {
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setEditable(true);
    c->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    c->setInsertPolicy(QComboBox::NoInsert);
    SetHint(c, QStringLiteral("Status"));
    if (obrigatorio)
        SetTag(c, 1);
    return c;
}

} // namespace qv
