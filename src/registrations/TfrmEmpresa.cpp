#include "registrations/TfrmEmpresa.h"

#include "ui_TfrmEmpresa.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassEmpresa.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmFrete.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Clock.h"
#include "platform/Currency.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/EnderecoCadastro.h"
#include "registrations/RegrasEmpresa.h"
#include "registrations/TfrmCarrinho.h"
#include "registrations/TfrmTabelaProduto.h"
#include "registrations/TfrmMovimentacaoEmpresa.h"
#include "registrations/TfrmRota.h"
#include "registrations/TfrmVendedor.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kEmpresa = 7;
constexpr int kEndereco = 8;
const char* const kUnidadeEmpresa = "uFrmEmpresa";

std::string sEmpresa(const QString& q) {
    return q.toStdString();
}

QString q(const std::string& t) {
    return QString::fromStdString(t);
}

DefCadastro definicaoTela() {
    // A login restricted to one customer type asks for that type only.
    QString busca = QStringLiteral("Cliente/excluido=false&");
    const std::string tipo = config()->TipoCliente;
    if (!tipo.empty())
        busca += QStringLiteral("restricaotipocliente=") + TfrmPadrao::TratarStringFiltro(q(tipo)) +
                 QStringLiteral("&");
    return {QStringLiteral("Empresa"), kEmpresa, busca, QStringLiteral("Cadastro Clientes e Fornecedores")};
}

bool editando(const Dataset& t) {
    return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert;
}

std::string campoEmpresa(Dataset& t, const char* nome) {
    auto f = t.findField(nome);
    return f ? f->asString() : std::string();
}

// A row nobody typed into is not an address to keep.
bool enderecoEmBranco(Dataset& t) {
    for (const char* c : {"Cep", "Logradouro", "Numero", "Bairro", "Cidade", "Complemento", "Contato", "Telefone",
                          "Email"})
        if (!text::trim(campoEmpresa(t, c)).empty())
            return false;
    return true;
}

BuscaVinculada vinculo(const char* mensagem, QLineEdit* edt, std::function<TfrmGridPadrao*(QWidget*)> criar,
                       const char* campoCodigo, const char* descricaoOrigem, const char* descricaoDestino) {
    BuscaVinculada b;
    b.mensagem = QString::fromUtf8(mensagem);
    b.edtCodigo = edt;
    b.criar = std::move(criar);
    b.campos = {{QStringLiteral("referencia"), QString::fromLatin1(campoCodigo)},
                {QString::fromLatin1(descricaoOrigem), QString::fromLatin1(descricaoDestino)}};
    return b;
}

} // namespace

TfrmEmpresa::TfrmEmpresa(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTela(), std::make_unique<TDmEmpresa>()), ui(std::make_unique<Ui::TfrmEmpresa>()),
      DmEmpresaEndereco(std::make_unique<TDmEmpresaEndereco>()), DmTipoCliente(std::make_unique<TDmTipoCliente>()),
      DmFreteTipo(std::make_unique<TDmFreteValor>()) {
    setWindowTitle(QStringLiteral("Empresas"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    lvwEmpresaEndereco = new TListView(ui->pnlListaEnderecos);
    lvwEmpresaEndereco->setObjectName(QStringLiteral("lvwEmpresaEndereco"));
    lvwEmpresaEndereco->setObjetosAparencia(lvwListagem->objetosAparencia());
    auto* l = new QVBoxLayout(ui->pnlListaEnderecos);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvwEmpresaEndereco);
    ui->pnlCabecalhoAux->setAttribute(Qt::WA_StyledBackground);
    ui->pnlCabecalhoAux->setStyleSheet(QStringLiteral("#pnlCabecalhoAux { background: #EEEEEE; }"));

    Dataset& t = DmEmpresaEndereco->memTable(1);
    DmEmpresaEndereco->DefinirCampoMemTable(kEndereco, t);
    t.open();
    bdsPadraoAux->setDataSet(&t);
    definirGridPadrao(kEndereco, lvwEmpresaEndereco, bdsPadraoAux, ui->pnlCabecalhoAux, false, false, false, false);
    lvwEmpresaEndereco->setVisible(true);

    auto* acessorio = new QVBoxLayout(pnlAcessorio);
    acessorio->setContentsMargins(8, 0, 8, 0);
    btnMovimentacaoEmpresa = new QPushButton(QStringLiteral("Movimento Empresa"), pnlAcessorio);
    btnMovimentacaoEmpresa->setObjectName(QStringLiteral("btnMovimentacaoEmpresa"));
    btnImportarPlanilha = new QPushButton(QStringLiteral("Importar Planilha Empresa"), pnlAcessorio);
    btnImportarPlanilha->setObjectName(QStringLiteral("btnImportarPlanilha"));
    acessorio->addWidget(btnMovimentacaoEmpresa);
    acessorio->addWidget(btnImportarPlanilha);
    acessorio->addStretch(1);


    SomenteLeituraEmVisualizacao({ui->cbxStatus, ui->cbxTipo, ui->edtRazaoSocial, ui->edtNomeFantasia, ui->edtCnpj,
                                  ui->edtCpf, ui->edtRg, ui->cbxInscEstadual, ui->edtInscMunicipal, ui->edtCnae,
                                  ui->ckbSimples, ui->edtDataNascimento, ui->edtEmail, ui->edtSenha,
                                  ui->edtLimiteCredito, ui->edtTabelaProduto_Ref, ui->edtRota_Ref,
                                  ui->edtVendedor_Ref, ui->edtObs, ui->cbxTipoConsumidor, ui->cbxPresencaConsumidor,
                                  ui->btnEditTabelaProduto_Ref, ui->btnEditRota_Ref, ui->btnEditVendedor_Ref,
                                  ui->btnConsultaCnpj, ui->btnConsultaCidade, ui->cbxEnderecoTipo,
                                  ui->edtEnderecoCep, ui->edtEnderecoNumero, ui->edtEnderecoComplemento,
                                  ui->edtEnderecoContato, ui->edtEnderecoTelefone, ui->edtEnderecoEmail});

    LigarBusca(vinculo("Rota", ui->edtRota_Ref,
                       [](QWidget* dono) -> TfrmGridPadrao* {
                           return CriarFormulario<TfrmRota>(dono, ModoCriacao::CreateSemLinkDiretoConsulta);
                       },
                       "Rota_Ref", "Descricao", "DescricaoRota"),
               ui->btnEditRota_Ref);
    LigarBusca(vinculo("Vendedor", ui->edtVendedor_Ref,
                       [](QWidget* dono) -> TfrmGridPadrao* {
                           return CriarFormulario<TfrmVendedor>(dono, ModoCriacao::CreateSemLinkDiretoConsulta);
                       },
                       "Vendedor_Ref", "Nome", "DescricaoVendedor"),
               ui->btnEditVendedor_Ref);
    LigarBusca(vinculo("Tabela Produto", ui->edtTabelaProduto_Ref,
                       [](QWidget* dono) -> TfrmGridPadrao* {
                           return CriarFormulario<TfrmTabelaProduto>(dono,
                                                                      ModoCriacao::CreateSemLinkDiretoConsulta);
                       },
                       "TabelaProduto_Ref", "Descricao", "DescricaoTabelaProduto"),
               ui->btnEditTabelaProduto_Ref);

    ControlesEndereco c;
    c.cep = ui->edtEnderecoCep;
    c.logradouro = ui->edtEnderecoLogradouro;
    c.numero = ui->edtEnderecoNumero;
    c.bairro = ui->edtEnderecoBairro;
    c.cidade = ui->edtEnderecoCidade;
    c.estado = ui->cbxEnderecoEstado;
    c.tabela = [this]() -> Dataset* { return &enderecos(); };
    endereco_ = std::make_unique<RotinasEndereco>(this, std::move(c));

    connect(ui->btnInserirEnd, &QPushButton::clicked, this, [this] { btnInserirEndClick(); });
    connect(ui->btnExcluirEnd, &QPushButton::clicked, this, [this] { btnExcluirEndClick(); });
    connect(ui->btnConsultaCidade, &QToolButton::clicked, this, [this] { SearchEditButton1Click(); });
    connect(ui->btnConsultaCnpj, &QToolButton::clicked, this, [this] { SearchEditButton3Click(); });
    connect(btnMovimentacaoEmpresa, &QPushButton::clicked, this,
            [this] { semReentrada(btnMovimentacaoEmpresa, [this] { btnMovimentacaoEmpresaClick(); }); });
    connect(btnImportarPlanilha, &QPushButton::clicked, this,
            [this] { semReentrada(btnImportarPlanilha, [this] { btnImportarPlanilhaClick(); }); });
    connect(ui->btnCarrinho, &QPushButton::clicked, this,
            [this] { semReentrada(ui->btnCarrinho, [this] { btnCarrinhoClick(); }); });
    connect(ui->cbxInscEstadual, &QComboBox::activated, this, [this] { cbxInscEstadualChange(); });
    connect(ui->ckbSimples, &QCheckBox::toggled, this, [this] { guardarSimples(); });
    connect(bdsPadraoAux, &TBindSource::alterado, this, [this](int mudanca, int) {
        if (mudanca == static_cast<int>(DatasetChange::Scrolled) && !atualizandoEndereco_)
            ValidarCep(q(campoEmpresa(enderecos(), "Cep")), false);
    });
}

TfrmEmpresa::~TfrmEmpresa() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

Dataset& TfrmEmpresa::enderecos() const {
    return DmEmpresaEndereco->memTable(1);
}

void TfrmEmpresa::FormCreate() {
    TfrmCadastro::FormCreate();
    TDmConfiguracao configuracao;
    try {
        configuracao.Buscar();
        PermitirEmpresaSemRestricao = configuracao.ObterConfiguracao("PermitirEmpresaSemRestricao") == "S";
        PermitirEmpresaDuplicada = configuracao.ObterConfiguracao("PermitirEmpresaDuplicada") == "S";
    } catch (const std::exception&) {
    }
    if (PermitirEmpresaSemRestricao)
        for (QWidget* w : std::initializer_list<QWidget*>{ui->edtEnderecoLogradouro, ui->edtEnderecoNumero,
                                                          ui->edtEnderecoBairro, ui->edtEnderecoCidade,
                                                          ui->cbxEnderecoEstado})
            w->setProperty("Tag", 0);
    btnMovimentacaoEmpresa->setEnabled(true);
    btnImportarPlanilha->setEnabled(true);
    // Hosted as a pick list, the edit page is never saved from: its marks
    // must not make the host's own save ask for them.
    if (cmdPadrao()->GetForcarSoConsulta())
        for (QWidget* w : tbcDados->findChildren<QWidget*>())
            if (w->property("Tag").toInt() == 1)
                w->setProperty("Tag", 0);
}

void TfrmEmpresa::AplicarEdicao(const std::string& edicao) {
    if (edicao != "HV")
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->edtTabelaProduto_Ref, ui->edtDescricaoTabelaProduto,
                                                      ui->btnEditTabelaProduto_Ref, ui->lbl_edtTabelaProduto_Ref,
                                                      ui->edtCnae, ui->lbl_edtCnae, ui->edtEmail, ui->lbl_edtEmail,
                                                      ui->edtSenha, ui->lbl_edtSenha})
        w->hide();
}

std::unique_ptr<TClassBase> TfrmEmpresa::NovoObjeto() const {
    return std::make_unique<TClassEmpresa>();
}

void TfrmEmpresa::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(kEndereco, QStringLiteral("Endereco"), bdsPadraoAux);
}

QString TfrmEmpresa::OrdemPadrao(const QString& filtroServidor) const {
    if (filtroServidor == QLatin1String("razao"))
        return QStringLiteral("razaoSocial");
    if (filtroServidor == QLatin1String("nome"))
        return QStringLiteral("nomeFantasia");
    return QStringLiteral("dataCadastro");
}

void TfrmEmpresa::ConfigurarModoEdicao(bool SomenteVisualizar) {
    ui->btnInserirEnd->setEnabled(!SomenteVisualizar);
    ui->btnExcluirEnd->setEnabled(!SomenteVisualizar);
    ui->edtEnderecoCep->setEnabled(!SomenteVisualizar);
    Dataset& t = enderecos();
    ValidarCep(t.isActive() && !t.isEmpty() ? q(campoEmpresa(t, "Cep")) : QString(), false);
}

void TfrmEmpresa::Preparar(bool Inserir, bool Alterar, bool) {
    // The address list's own search boxes are not used.
    for (QLineEdit* e : lvwEmpresaEndereco->findChildren<QLineEdit*>())
        e->hide();
    AtribuirMascaraCnpj(ui->edtCnpj);
    AtribuirMascaraCpf(ui->edtCpf);
    AtribuirMascaraCep(ui->edtEnderecoCep);
    AtribuirMascaraTelefone(ui->edtEnderecoTelefone);
    AtribuirEmail(ui->edtEnderecoEmail);
    AtribuirEmail(ui->edtEmail);
    cmdPadrao()->Atribuir(ui->edtEnderecoCep, TcmdPadrao::Evento::Exit, [this](QWidget*) { edtEnderecoCepExit(); });
    if (Inserir) {
        for (const auto& [nome, valor] : cadastro::PadraoNovaEmpresa())
            Escrever(nome.c_str(), q(valor));
        PorEmEdicao();
        if (auto f = Tabela()->findField("DataNascimento"))
            f->setDateTime(currentClock().now().datePart());
        if (auto f = Tabela()->findField("LimiteCredito"))
            f->setCurrency(Currency()); // shown as "0,00"
        try {
            DmEmpresaEndereco->Buscar("codEmpresa=0");
            Dataset& t = enderecos();
            atualizandoEndereco_ = true;
            t.first();
            if (t.isEmpty())
                t.append();
            else
                t.edit();
            for (const auto& [nome, valor] : cadastro::PadraoNovoEnderecoEmpresa())
                if (nome != "Estado" || text::trim(campoEmpresa(t, "Estado")).empty())
                    t.fieldByName(nome).setString(valor);
            t.post();
            t.edit();
            atualizandoEndereco_ = false;
        } catch (const std::exception&) {
            // The party can still be saved without its blank address.
            atualizandoEndereco_ = false;
        }
    } else {
        CarregarEnderecos();
        if (Alterar && text::trim(sEmpresa(Valor("Status"))).empty())
            Escrever("Status", QStringLiteral("Ativo"));
    }
    PreencherTipoCliente();
    {
        const QSignalBlocker b(ui->ckbSimples);
        ui->ckbSimples->setChecked(Valor("Simples") == QLatin1String("S"));
    }
    {
        const QSignalBlocker b(ui->cbxInscEstadual);
        ui->cbxInscEstadual->setCurrentText(Valor("InscEstadual"));
    }
    posicionarEnderecoNoEditor();
}

void TfrmEmpresa::posicionarEnderecoNoEditor() {
    Dataset& t = enderecos();
    if (!t.isActive() || t.isEmpty())
        return;
    ui->cbxEnderecoEstado->setCurrentText(q(campoEmpresa(t, "Estado")));
    ValidarCep(q(campoEmpresa(t, "Cep")), false);
}

void TfrmEmpresa::CarregarEnderecos() {
    atualizandoEndereco_ = true;
    DmEmpresaEndereco->Buscar("codEmpresa=" + (ReferenciaAtual().empty() ? std::string("0") : ReferenciaAtual()));
    Dataset& t = enderecos();
    t.first();
    if (t.isEmpty()) {
        t.append();
        t.fieldByName("Tipo").setString("Principal");
        t.post();
    }
    t.edit();
    atualizandoEndereco_ = false;
}

void TfrmEmpresa::PreencherTipoCliente() {
    QComboBox* cbx = ui->cbxTipo;
    const QString atual = Valor("Tipo");
    const QSignalBlocker bloqueio(cbx);
    cbx->clear();
    try {
        DmTipoCliente->Buscar("");
    } catch (const std::exception&) {
    }
    Dataset& t = DmTipoCliente->memTable(1);
    int selecao = 0;
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        const QString d = q(campoEmpresa(t, "Descricao"));
        cbx->addItem(d);
        if (d == atual)
            selecao = cbx->count() - 1;
    }
    cbx->setCurrentIndex(cbx->count() > 0 ? selecao : -1);
    if (cbx->count() > 0 && Editando() && Valor("Tipo") != cbx->currentText())
        Escrever("Tipo", cbx->currentText());
}

void TfrmEmpresa::ValidarCep(const QString& cep, bool Preencher) {
    endereco_->ValidarCep(cep, Preencher);
}

void TfrmEmpresa::edtEnderecoCepExit() {
    if (!Editando() && !editando(enderecos()))
        return;
    ValidarCep(ui->edtEnderecoCep->text(), true);
    ui->cbxEnderecoEstado->setCurrentText(q(campoEmpresa(enderecos(), "Estado")));
    // With the street filled, the number is what is typed next.
    if (!ui->edtEnderecoLogradouro->text().trimmed().isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { ui->edtEnderecoNumero->setFocus(); }, Qt::QueuedConnection);
}

void TfrmEmpresa::SearchEditButton1Click() {
    if (!Editando() && !editando(enderecos()))
        return;
    endereco_->ValidarCidade(true); // the party screen ignores the picker's message
}

void TfrmEmpresa::SearchEditButton3Click() {
    if (!Editando())
        return;
    PorEmEdicao();
    endereco_->ConsultarCNPJ(ui->edtCnpj->text(), [this](const cadastro::EnderecoCnpj& e) {
        Escrever("RazaoSocial", q(e.razaoSocial));
        Escrever("NomeFantasia", q(e.nomeFantasia));
        Escrever("Cnae", q(e.cnae));
        Dataset& t = enderecos();
        if (!editando(t))
            t.isEmpty() ? t.append() : t.edit();
        t.fieldByName("Email").setString("");
    });
    ui->edtCpf->setFocus();
}

void TfrmEmpresa::btnInserirEndClick() {
    Dataset& t = enderecos();
    ConfirmarEdicaoPendente();
    atualizandoEndereco_ = true;
    if (editando(t))
        t.post();
    t.append();
    t.fieldByName("Tipo").setString("Principal");
    t.post();
    t.edit();
    atualizandoEndereco_ = false;
    posicionarEnderecoNoEditor();
    ui->edtEnderecoCep->setFocus();
}

void TfrmEmpresa::btnExcluirEndClick() {
    Dataset& t = enderecos();
    atualizandoEndereco_ = true;
    if (t.isActive() && !t.isEmpty()) {
        if (t.state() == DatasetState::Insert)
            t.cancel();
        else
            t.deleteRecord();
    }
    if (t.isEmpty()) {
        t.append();
        t.fieldByName("Tipo").setString("Principal");
        t.post();
    }
    t.first();
    if (!editando(t))
        t.edit();
    atualizandoEndereco_ = false;
    posicionarEnderecoNoEditor();
}

void TfrmEmpresa::cbxInscEstadualChange() {
    if (!Editando() || ui->cbxInscEstadual->currentIndex() < 0)
        return;
    Escrever("InscEstadual", ui->cbxInscEstadual->currentText());
}

void TfrmEmpresa::guardarSimples() {
    if (Editando())
        Escrever("Simples", ui->ckbSimples->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
}

QString TfrmEmpresa::ValidarGravacao() {
    ConfirmarEdicaoPendente();
    // The registration typed into the combo counts as written.
    Escrever("InscEstadual", ui->cbxInscEstadual->currentText().trimmed());
    Dataset& t = enderecos();
    if (editando(t))
        t.post();
    std::string ufPrincipal;
    for (t.first(); t.isActive() && !t.eof(); t.next())
        if (ufPrincipal.empty() || campoEmpresa(t, "Tipo") == "Principal")
            ufPrincipal = campoEmpresa(t, "Estado");
    cadastro::DocumentosCadastro d{sEmpresa(ui->edtCnpj->text()), sEmpresa(ui->edtCpf->text()),
                                   sEmpresa(ui->cbxInscEstadual->currentText().trimmed()), ufPrincipal};
    auto& dm = static_cast<TDmEmpresa&>(Modulo());
    const std::string referencia = ReferenciaAtual();
    const cadastro::ResultadoGravacao r = cadastro::ValidarGravacaoEmpresa(
        d, PermitirEmpresaSemRestricao, PermitirEmpresaDuplicada,
        [&dm, &referencia](const std::string& filtro) { return dm.DocumentoEmOutraEmpresa(filtro, referencia); });
    for (const std::string& aviso : r.avisos)
        TExibirMensagem::Exibir(kUnidadeEmpresa, aviso);
    QString mensagem = q(r.mensagem);
    if (mensagem.isEmpty()) {
        // Each address is checked on its own values.
        atualizandoEndereco_ = true;
        for (t.first(); t.isActive() && !t.eof() && mensagem.isEmpty(); t.next())
            if (!text::trim(campoEmpresa(t, "Cidade")).empty() && text::digitsOnly(campoEmpresa(t, "Cep")).empty()) {
                mensagem = endereco_->ValidarCidadeDaLinha(t);
                if (editando(t))
                    t.post();
                if (!mensagem.isEmpty())
                    break;
            }
        atualizandoEndereco_ = false;
        if (!mensagem.isEmpty()) {
            posicionarEnderecoNoEditor();
            tbcDados->setCurrentWidget(ui->tbiEnderecos);
            (mensagem.startsWith(QStringLiteral("Estado")) ? static_cast<QWidget*>(ui->cbxEnderecoEstado)
                                                            : ui->edtEnderecoCidade)
                ->setFocus();
        }
    }
    PorEmEdicao();
    if (t.isActive() && !t.isEmpty() && !editando(t))
        t.edit();
    return mensagem;
}

bool TfrmEmpresa::gravar(bool inclusao) {
    VerificarComunicacao();
    ConfirmarEdicaoPendente();
    auto& dm = static_cast<TDmEmpresa&>(Modulo());
    auto empresa = std::make_unique<TClassEmpresa>();
    CarregarObjeto(*empresa, kEmpresa, bdsPadrao);
    TClassEmpresaCompleto completo;
    if (inclusao) {
        empresa->ReferenciaLocal = dm.RetornarReferenciaLocal();
        completo.ReferenciaLocal = empresa->ReferenciaLocal;
    }
    completo.ListaClassEmpresa.add(std::move(empresa));
    Dataset& t = enderecos();
    if (editando(t))
        t.post();
    atualizandoEndereco_ = true;
    for (t.first(); t.isActive() && !t.eof(); t.next()) {
        if (enderecoEmBranco(t))
            continue;
        auto e = std::make_unique<TClassEmpresaEndereco>();
        CarregarObjeto(*e, kEndereco, bdsPadraoAux);
        e->Status = "Ativo";
        const std::string cidade = text::trim(e->Cidade), bairro = text::trim(e->Bairro);
        // Each address asks for its own region; the answer does not stop the save.
        if (!cidade.empty() && !bairro.empty()) {
            // An unserved region is said by the module.
            try {
                DmFreteTipo->ConsultaFreteValido(cidade, bairro);
            } catch (const std::exception&) {
            }
        }
        completo.ListaClassEmpresaEndereco.add(std::move(e));
    }
    atualizandoEndereco_ = false;
    const bool ok = inclusao ? dm.Incluir(completo) : dm.Alterar(completo);
    if (ok && inclusao)
        if (Dataset* p = Tabela(); p && completo.Referencia > 0 && editando(*p))
            if (auto f = p->findField("Referencia"))
                f->setInteger(completo.Referencia);
    return ok;
}

bool TfrmEmpresa::GravarInclusao() {
    return gravar(true);
}

bool TfrmEmpresa::GravarAlteracao() {
    return gravar(false);
}

bool TfrmEmpresa::Excluir(const std::string& referencia) {
    return static_cast<TDmEmpresa&>(Modulo()).Excluir(referencia);
}

void TfrmEmpresa::ItemListagemPreenchido(TListView*, TListViewItem* item, const QString& NomeLvw) {
    if (item == nullptr)
        return;
    const bool lista = NomeLvw == QLatin1String("lvwListagem");
    if (!lista && NomeLvw != QLatin1String("lvwEmpresaEndereco"))
        return;
    const QString objTipo = RetornarCampoGrid(QStringLiteral("Tipo"), NomeLvw);
    if (objTipo.isEmpty())
        return;
    bool verde = false;
    if (lista) {
        const QString objStatus = RetornarCampoGrid(QStringLiteral("Status"), NomeLvw);
        verde = !objStatus.isEmpty() && item->Textos.value(objStatus).toString().trimmed() == QLatin1String("Ativo");
    } else {
        verde = item->Textos.value(objTipo).toString().trimmed() == QLatin1String("Principal");
    }
    item->Textos.insert(objTipo + QStringLiteral("#cor"), verde ? QStringLiteral("#008000") : QStringLiteral("#FF0000"));
}

void TfrmEmpresa::Zerar() {
    LimparFiltro();
    FiltroAtual.clear();
    btnBuscarClick(nullptr);
}

void TfrmEmpresa::SetVisualizar(bool Visualizar) {
    pnlPesquisa->setVisible(!Visualizar);
}

void TfrmEmpresa::semReentrada(QObject* botao, const std::function<void()>& acao) {
    if (botao->property("Tag").toInt() == 1)
        return;
    botao->setProperty("Tag", 1);
    try {
        acao();
    } catch (...) {
        botao->setProperty("Tag", 0);
        throw;
    }
    botao->setProperty("Tag", 0);
}

void TfrmEmpresa::btnMovimentacaoEmpresaClick() {
    PosicionaTabelaPrincipal();
    const std::string referencia = ReferenciaAtual();
    if (referencia.empty())
        return;
    TfrmMovimentacaoEmpresa dialogo(this);
    dialogo.Open(referencia);
}

void TfrmEmpresa::btnImportarPlanilhaClick() {
    if (!AbrirImportacaoPlanilha) {
        TExibirMensagem::Exibir(kUnidadeEmpresa, "Alerta#A importação de planilha de empresas ainda não está disponível.");
        return;
    }
    AbrirImportacaoPlanilha(this);
    btnBuscarNovoClick(nullptr);
}

void TfrmEmpresa::btnCarrinhoClick() {
    const std::string documento = cadastro::DocumentoCarrinho(sEmpresa(Valor("Cnpj")), sEmpresa(Valor("Cpf")));
    if (documento.empty()) {
        TExibirMensagem::Exibir(kUnidadeEmpresa, "Alerta#Cnpj e Cpf não estão preenchidos. Carrinho não disponível.");
        return;
    }
    if (!frmCarrinho)
        frmCarrinho = CriarFormulario<TfrmCarrinho>(this, ModoCriacao::CreateSemLinkDireto);
    frmCarrinho->Open(q(documento));
}

} // namespace qv
