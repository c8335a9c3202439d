#include "registrations/TfrmCadastro.h"

#include "app/TBindSource.h"
#include "data/classes/TClassBase.h"
#include "data/modules/TDmEntidade.h"
#include "platform/Clock.h"
#include "platform/dataset/Dataset.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace qv {
namespace {

std::string sCadastro(const QString& q) {
    return q.toStdString();
}

// A picked row's value into the record's field, by the record field's type.
void copiarValor(const Field& de, Field para) {
    switch (para.type()) {
    case FieldType::Integer:
        para.setInteger(de.asLargeInt());
        break;
    case FieldType::Currency:
        para.setCurrency(de.asCurrency());
        break;
    case FieldType::Double:
        para.setDouble(de.asDouble());
        break;
    default:
        para.setString(de.asString());
    }
}

} // namespace

TfrmCadastro::TfrmCadastro(QWidget* owner, ModoCriacao modo, DefCadastro def, std::unique_ptr<TDmEntidade> dm)
    : TfrmGridPadrao(owner, modo), def_(std::move(def)), dm_(std::move(dm)) {}

TfrmCadastro::~TfrmCadastro() {
    SoltarModulo();
}

void TfrmCadastro::FormCreate() {
    PermissaoAcesso(def_.permissao, tbcDados, def_.tabela, 1, def_.busca, def_.opcoes, def_.opcoes, def_.opcoes,
                    true);
    TfrmGridPadrao::FormCreate();
    if (!def_.titulo.isEmpty())
        ExibirTitulo(def_.titulo);
    if (def_.paginacao > 0)
        AtivarPaginacao(def_.paginacao);
    SetDmEntidade(dm_.get());
    CarregarCbxFiltros(def_.permissao, def_.primeiraBusca);
}

void TfrmCadastro::VincularTabelas() {
    VincularCamposEdicao(def_.tabela, QString(), bdsPadrao);
}

void TfrmCadastro::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) {
    Dataset* t = Tabela();
    if (Inserir && t != nullptr) {
        PorEmEdicao();
        if (auto f = t->findField("status"))
            f->setString("Ativo");
        if (auto f = t->findField("dataCadastro"))
            f->setDateTime(currentClock().now());
    }
    for (const QPointer<QWidget>& w : leitura_) {
        if (auto* e = qobject_cast<QLineEdit*>(w.data()))
            e->setReadOnly(Visualizar);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w.data()))
            m->setReadOnly(Visualizar);
        else if (w)
            w->setEnabled(!Visualizar);
    }
    Preparar(Inserir, Alterar, Visualizar);
    PosicionarCombos();
}

void TfrmCadastro::Preparar(bool, bool, bool) {}

QString TfrmCadastro::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    if (filtroServidor == QLatin1String("id"))
        return QStringLiteral("referencia");
    if (tipo == QLatin1String("DateTime"))
        return filtroServidor;
    return OrdemPadrao(filtroServidor);
}

bool TfrmCadastro::Incluir(TClassBase& objeto) {
    auto* dm = dynamic_cast<TDmCadastroPadrao*>(dm_.get());
    return dm != nullptr && dm->Incluir(objeto);
}

bool TfrmCadastro::Alterar(TClassBase& objeto) {
    auto* dm = dynamic_cast<TDmCadastroPadrao*>(dm_.get());
    return dm != nullptr && dm->Alterar(objeto);
}

bool TfrmCadastro::Excluir(const std::string& referencia) {
    auto* dm = dynamic_cast<TDmCadastroPadrao*>(dm_.get());
    return dm != nullptr && dm->Excluir(referencia);
}

bool TfrmCadastro::GravarInclusao() {
    VerificarComunicacao();
    std::unique_ptr<TClassBase> o = NovoObjeto();
    CarregarObjeto(*o, def_.tabela, bdsPadrao);
    if (!Incluir(*o))
        return false;
    if (GravarItens(o->Referencia))
        return true;
    // The master is saved already: saving again alters it instead of
    // inserting a second one.
    isEmInsersao = false;
    isEmEdicao = true;
    if (Dataset* t = Tabela()) {
        t->fieldByName("referencia").setInteger(o->Referencia);
        t->post();
        t->edit();
    }
    return false;
}

bool TfrmCadastro::GravarAlteracao() {
    VerificarComunicacao();
    std::unique_ptr<TClassBase> o = NovoObjeto();
    CarregarObjeto(*o, def_.tabela, bdsPadrao);
    return Alterar(*o) && GravarItens(o->Referencia);
}

bool TfrmCadastro::ExcluirRegistro() {
    VerificarComunicacao();
    const std::string r = ReferenciaAtual();
    return !r.empty() && Excluir(r);
}

void TfrmCadastro::AdicionarPaginas(QWidget* desenho) {
    auto* origem = desenho->findChild<QTabWidget*>(QStringLiteral("tbcPaginas"));
    if (origem == nullptr)
        return;
    while (origem->count() > 0) {
        QWidget* pagina = origem->widget(0);
        const QString titulo = origem->tabText(0);
        origem->removeTab(0);
        tbcDados->addTab(pagina, titulo);
    }
}

void TfrmCadastro::SomenteLeituraEmVisualizacao(std::initializer_list<QWidget*> controles) {
    for (QWidget* w : controles)
        leitura_.emplace_back(w);
}

bool TfrmCadastro::Editando() const {
    Dataset* t = Tabela();
    return t != nullptr && (t->state() == DatasetState::Insert || t->state() == DatasetState::Edit);
}

void TfrmCadastro::PorEmEdicao() {
    Dataset* t = Tabela();
    if (t != nullptr && t->isActive() && !Editando())
        t->edit();
}

QString TfrmCadastro::Valor(const char* campo) const {
    Dataset* t = Tabela();
    auto f = t && t->isActive() ? t->findField(campo) : std::nullopt;
    return f ? QString::fromStdString(f->asString()) : QString();
}

void TfrmCadastro::Escrever(const char* campo, const QString& valor) {
    Dataset* t = Tabela();
    if (t == nullptr || !t->isActive())
        return;
    PorEmEdicao();
    if (auto f = t->findField(campo))
        f->setString(sCadastro(valor));
}

bool TfrmCadastro::CarregarVinculo(BuscaVinculada& b, bool Mostrar) {
    if (!b.form && b.criar)
        b.form = b.criar(this);
    if (!b.form || b.edtCodigo == nullptr)
        return false;
    const bool achou = b.form->CarregarGridPadrao(!Mostrar, Mostrar, QStringLiteral("referencia"),
                                                  QStringLiteral("referencia"), b.edtCodigo->text().trimmed(),
                                                  b.mensagem, true);
    Dataset* t = Tabela();
    Dataset* escolhido = b.form->TabelaPrincipal();
    if (t != nullptr && achou && escolhido != nullptr && !escolhido->isEmpty()) {
        PorEmEdicao();
        for (const auto& [de, para] : b.campos) {
            auto origem = escolhido->findField(sCadastro(de));
            auto destino = t->findField(sCadastro(para));
            if (origem && destino)
                copiarValor(*origem, *destino);
        }
        if (b.aoEscolher)
            b.aoEscolher(*escolhido);
    } else if (t != nullptr && !achou && !Mostrar) {
        // A blank code, "0" or a code not found leaves the link empty.
        PorEmEdicao();
        for (const auto& [de, para] : b.campos)
            if (auto destino = t->findField(sCadastro(para)))
                destino->clear();
    }
    if (b.depois)
        b.depois();
    return achou;
}

BuscaVinculada& TfrmCadastro::LigarBusca(BuscaVinculada b, QAbstractButton* botao) {
    buscas_.push_back(std::make_unique<BuscaVinculada>(std::move(b)));
    BuscaVinculada* p = buscas_.back().get();
    if (p->edtCodigo != nullptr) {
        cmdPadrao()->Atribuir(p->edtCodigo, TcmdPadrao::Evento::Exit, [this, p](QWidget*) {
            // Only a record being inserted or altered takes a new link.
            if ((isEmInsersao || isEmEdicao) && !p->edtCodigo->isReadOnly())
                CarregarVinculo(*p, false);
        });
    }
    if (botao != nullptr)
        connect(botao, &QAbstractButton::clicked, this, [this, p] {
            if (isEmInsersao || isEmEdicao)
                CarregarVinculo(*p, true);
        });
    return *p;
}

void TfrmCadastro::ComboPorIndice(QComboBox* cbx, const char* campo) {
    combos_.push_back({cbx, QString::fromLatin1(campo), 0, {}});
    const ComboCodigo c = combos_.back();
    connect(cbx, &QComboBox::currentIndexChanged, this, [this, c](int) { aoMudarCombo(c); });
}

void TfrmCadastro::ComboPorInicio(QComboBox* cbx, const char* campo, int n, std::function<void()> depois) {
    combos_.push_back({cbx, QString::fromLatin1(campo), n, std::move(depois)});
    const ComboCodigo c = combos_.back();
    connect(cbx, &QComboBox::currentIndexChanged, this, [this, c](int) { aoMudarCombo(c); });
}

void TfrmCadastro::aoMudarCombo(const ComboCodigo& c) {
    if (posicionando_ || !Editando())
        return;
    Dataset* t = Tabela();
    auto f = t->findField(sCadastro(c.campo));
    if (!f)
        return;
    if (c.inicio == 0)
        f->setString(std::to_string(std::max(0, c.cbx->currentIndex())));
    else
        f->setString(sCadastro(c.cbx->currentText().left(c.inicio)));
    if (c.depois)
        c.depois();
}

void TfrmCadastro::PosicionarCombos() {
    posicionando_ = true;
    for (const ComboCodigo& c : combos_) {
        const QString v = Valor(sCadastro(c.campo).c_str());
        int i = 0;
        if (c.inicio == 0) {
            bool ok = false;
            i = v.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= c.cbx->count())
                i = 0;
        } else {
            for (int k = 0; k < c.cbx->count(); ++k)
                if (c.cbx->itemText(k).left(c.inicio) == v) {
                    i = k;
                    break;
                }
        }
        c.cbx->setCurrentIndex(c.cbx->count() > 0 ? i : -1);
    }
    posicionando_ = false;
}

} // namespace qv
