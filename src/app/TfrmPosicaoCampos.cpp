#include "app/TfrmPosicaoCampos.h"

#include "app/ServicosTela.h"
#include "data/catalog/DefBancoDados.h"
#include "data/catalog/TabelaIni.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

TfrmPosicaoCamposFrame::TfrmPosicaoCamposFrame(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("frmPosicaoCamposFrame"));
    setFixedHeight(48);
    auto* h = new QHBoxLayout(this);
    lblNomeCampo = new QLabel(this);
    lblNomeCampo->setObjectName(QStringLiteral("lblNomeCampo"));
    lblNomeCampo->setAlignment(Qt::AlignCenter);
    lblNomeCampo->setAttribute(Qt::WA_TransparentForMouseEvents);
    h->addWidget(lblNomeCampo, 1);
    auto* tam = new QLabel(QStringLiteral("Tamanho"), this);
    tam->setObjectName(QStringLiteral("lblTamanho"));
    edtTamanho = new QLineEdit(this);
    edtTamanho->setObjectName(QStringLiteral("edtTamanho"));
    edtTamanho->setFixedWidth(50);
    edtTamanho->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtTamanho));
    h->addWidget(tam);
    h->addWidget(edtTamanho);
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    Aparentar(Aparencia::Normal);
}

void TfrmPosicaoCamposFrame::Iniciar(const DefCampo& DC) {
    lblNomeCampo->setText(QString::fromStdString(
        DC.Cabecalho.empty() || DC.Cabecalho == DC.NomeCampo ? LegendaCampo(DC.NomeCampo) : DC.Cabecalho));
    edtTamanho->setText(QString::number(DC.TamanhoApresenta));
    // A field without a declared size keeps its width.
    findChild<QLabel*>(QStringLiteral("lblTamanho"))->setVisible(DC.TamanhoDado != 0);
    edtTamanho->setVisible(DC.TamanhoDado != 0);
    posicao_ = DC.Posicao;
}

void TfrmPosicaoCamposFrame::Aparentar(Aparencia a) {
    aparencia_ = a;
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(a == Aparencia::Esmaecida ? 0.6 : 1.0);
    setStyleSheet(QStringLiteral("#frmPosicaoCamposFrame { background: white; border: 1px %1 #8B0000; }")
                      .arg(a == Aparencia::Esmaecida ? QStringLiteral("dot-dash") : QStringLiteral("solid")));
    if (a == Aparencia::Arrastada)
        raise();
}

double TfrmPosicaoCamposFrame::opacidade() const {
    return static_cast<const QGraphicsOpacityEffect*>(graphicsEffect())->opacity();
}

TfrmPosicaoCampos::TfrmPosicaoCampos(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmPosicaoCampos"));
    setWindowTitle(QString::fromUtf8("Posição Campos"));
    setFixedSize(366, 480);
    setStyleSheet(QStringLiteral("#frmPosicaoCampos { background: #F5F5F5; }"));
    auto* raiz = new QVBoxLayout(this);
    auto* titulo = new QLabel(QString::fromUtf8("Configuração Apresentação"), this);
    titulo->setAlignment(Qt::AlignCenter);
    QFont f = titulo->font();
    f.setPointSize(16);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setStyleSheet(QStringLiteral("background: white; border: 1px solid #8B0000; border-radius: 5px;"));
    raiz->addWidget(titulo);
    auto* rolagem = new QScrollArea(this);
    rolagem->setWidgetResizable(true);
    auto* lista = new QWidget;
    lista->setObjectName(QStringLiteral("lbCampos"));
    lbCampos_ = new QVBoxLayout(lista);
    lbCampos_->setSpacing(2);
    lbCampos_->addStretch(1);
    rolagem->setWidget(lista);
    raiz->addWidget(rolagem, 1);
    auto* botoes = new QHBoxLayout;
    auto botao = [this](const QString& t, const char* cor) {
        auto* b = new QPushButton(t, this);
        b->setFixedSize(85, 40);
        b->setStyleSheet(QStringLiteral("background: #%1; color: white; border: none; border-radius: 5px;")
                             .arg(QLatin1String(cor)));
        return b;
    };
    QPushButton* gravar = botao(QStringLiteral("Gravar"), "16A085");
    QPushButton* cancelar = botao(QStringLiteral("Cancelar"), "E67E22");
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    botoes->addStretch(1);
    raiz->addLayout(botoes);
    connect(gravar, &QPushButton::clicked, this, [this] { lblGravarClick(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { lblFecharClick(); });
}

void TfrmPosicaoCampos::iniciar(int DefDbTabela, const QString& Janela) {
    tabela_ = DefDbTabela;
    janela_ = Janela;
    campos_ = DefBancoDados(DefDbTabela, Janela.toStdString()).ListaCampos();
    if (campos_.empty())
        return;
    for (size_t i = 0; i < campos_.size(); ++i)
        campos_[i].Posicao = static_cast<int>(i) + 1;
    linhas_.clear();
    for (size_t i = 0; i < campos_.size(); ++i) {
        const DefCampo& c = campos_[i];
        if (!c.ApresentaGrid)
            continue;
        Linha l;
        l.campo = static_cast<int>(i);
        l.frame = new TfrmPosicaoCamposFrame;
        l.frame->Iniciar(c);
        l.edt = l.frame->edtTamanho;
        QLineEdit* edt = l.edt;
        connect(edt, &QLineEdit::editingFinished, this, [this, edt] {
            for (int k = 0; k < linhas(); ++k)
                if (linhas_[k].edt == edt)
                    edtTamanhoExit(k);
        });
        l.frame->installEventFilter(this);
        linhas_.push_back(l);
    }
    reconstruirLista();
    servicosTela().ExecutarModal(this);
}

void TfrmPosicaoCampos::reconstruirLista() {
    for (const Linha& l : linhas_)
        lbCampos_->removeWidget(l.frame);
    for (int i = 0; i < linhas(); ++i)
        lbCampos_->insertWidget(i, linhas_[i].frame);
}

void TfrmPosicaoCampos::Trocar(int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= linhas() || b >= linhas())
        return;
    std::swap(campos_[linhas_[a].campo].Posicao, campos_[linhas_[b].campo].Posicao);
    std::swap(linhas_[a], linhas_[b]);
    reconstruirLista();
}

void TfrmPosicaoCampos::edtTamanhoExit(int linha) {
    if (linha < 0 || linha >= linhas())
        return;
    DefCampo& c = campos_[linhas_[linha].campo];
    bool ok = false;
    const int v = linhas_[linha].edt->text().trimmed().toInt(&ok);
    if (ok && v >= 0)
        c.TamanhoApresenta = std::min(v, kTamanhoMaximo);
    linhas_[linha].edt->setText(QString::number(c.TamanhoApresenta));
}

void TfrmPosicaoCampos::lblGravarClick() {
    // A width still being typed counts.
    for (int i = 0; i < linhas(); ++i)
        edtTamanhoExit(i);
    gravarTabelaIni(janela_.toStdString(), tabela_, campos_);
    close();
}

void TfrmPosicaoCampos::lblFecharClick() {
    close();
}

int TfrmPosicaoCampos::linhaEm(const QPoint& global) const {
    for (int i = 0; i < linhas(); ++i) {
        const QFrame* f = linhas_[i].frame;
        if (QRect(f->mapToGlobal(QPoint(0, 0)), f->size()).contains(global))
            return i;
    }
    return -1;
}

bool TfrmPosicaoCampos::eventFilter(QObject* o, QEvent* e) {
    using Aparencia = TfrmPosicaoCamposFrame::Aparencia;
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < linhas(); ++i)
            if (linhas_[i].frame == o)
                arrastada_ = i;
        if (arrastada_ >= 0) {
            for (const Linha& l : linhas_)
                l.frame->Aparentar(Aparencia::Esmaecida);
            linhas_[arrastada_].frame->Aparentar(Aparencia::Arrastada);
            pegaY_ = static_cast<QMouseEvent*>(e)->position().toPoint().y();
        }
    } else if (e->type() == QEvent::MouseMove && arrastada_ >= 0) {
        // The row follows the pointer up and down until it is dropped.
        QFrame* f = linhas_[arrastada_].frame;
        const int y = f->mapToParent(static_cast<QMouseEvent*>(e)->position().toPoint()).y();
        f->move(f->x(), y - pegaY_);
        return true;
    } else if (e->type() == QEvent::MouseButtonRelease && arrastada_ >= 0) {
        const int de = arrastada_;
        arrastada_ = -1;
        // The dropped row is under the pointer itself: the target is the other row there.
        const QPoint ponto = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        int alvo = -1;
        for (int i = 0; i < linhas(); ++i) {
            const QFrame* f = linhas_[i].frame;
            if (i != de && QRect(f->mapToGlobal(QPoint(0, 0)), f->size()).contains(ponto))
                alvo = i;
        }
        for (const Linha& l : linhas_)
            l.frame->Aparentar(Aparencia::Normal);
        if (alvo >= 0)
            Trocar(de, alvo);
        else
            reconstruirLista(); // back into its place
        lbCampos_->invalidate();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace qv
