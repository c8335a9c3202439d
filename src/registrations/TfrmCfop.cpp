#include "registrations/TfrmCfop.h"

#include "ui_TfrmCfop.h"

#include "data/classes/entidades/TClassTributacao.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "data/common/ValidacaoFiscal.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasFiscais.h"
#include "registrations/TfrmCfop_SerieModelo.h"
#include "registrations/TfrmPlanoContasContabil.h"
#include "registrations/TfrmTributacao.h"
#include "registrations/CamposTabela.h"

#include <QLineEdit>
#include <QPushButton>

namespace qv {
namespace {

constexpr const char* kUnidadeCfop = "uFrmCfop";
constexpr const char* kQuatroDigitos =
    "Alerta#Código Natureza inválido. Preencha os 4 primeiros digitos de um código válido.";

constexpr auto& texto = cadastro::TextoCampo;

std::int64_t chave(const QString& s) {
    bool ok = false;
    const qlonglong n = s.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

TfrmCfop::TfrmCfop(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Cfop"), 3, QStringLiteral("Cfop/excluido=false&"), QStringLiteral("Cadastro CFOP")},
                   std::make_unique<TDmCfop>()),
      ui(std::make_unique<Ui::TfrmCfop>()), DmCfop2(std::make_unique<TDmCfop>()),
      DmTributacao2(std::make_unique<TDmTributacao>()) {
    setWindowTitle(QStringLiteral("CFOP"));
    QWidget desenho;
    ui->setupUi(&desenho);
    AdicionarPaginas(&desenho);

    // The code is typed through its mask, "9.999-9".
    connect(ui->edtCodigo, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString m = QString::fromStdString(TFuncoesApoio::MascaraCfop(t.toStdString()));
        if (m != t)
            ui->edtCodigo->setText(m);
    });
    cmdPadrao()->Atribuir(ui->edtCodigo, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if (isEmInsersao && ui->edtCodigo->isEnabled())
            edtCodigoExit();
    });

    auto ligar = [this](QLineEdit* edt, QAbstractButton* botao, const char* mensagem,
                        std::function<TfrmGridPadrao*(QWidget*)> criar, const char* ref, const char* desc) {
        BuscaVinculada b;
        b.mensagem = QString::fromUtf8(mensagem);
        b.edtCodigo = edt;
        b.criar = std::move(criar);
        b.campos = {{QStringLiteral("referencia"), QLatin1String(ref)},
                    {QStringLiteral("descricao"), QLatin1String(desc)}};
        return &LigarBusca(std::move(b), botao);
    };
    ligar(ui->edtTributacao_Ref, ui->btnTributacao_Ref, "Tributação",
          [](QWidget* dono) -> TfrmGridPadrao* {
              return CriarFormulario<TfrmTributacao>(dono, ModoCriacao::CreateSemLinkDireto);
          },
          "tributacao_Ref", "tributacao_Desc");
    BuscaVinculada* serie = ligar(ui->edtSerieModelo_Ref, ui->btnSerieModelo_Ref, "Série / Modelo",
                                  [](QWidget* dono) -> TfrmGridPadrao* {
                                      return CriarFormulario<TfrmCfop_SerieModelo>(dono,
                                                                                   ModoCriacao::CreateSemLinkDireto);
                                  },
                                  "serieModelo_Ref", "serieModelo_Desc");
    serie->campos.emplace_back(QStringLiteral("serie"), QStringLiteral("serie"));
    serie->campos.emplace_back(QStringLiteral("modelo"), QStringLiteral("modelo"));
    ligar(ui->edtPlanoContasContabil_Ref, ui->btnPlanoContasContabil_Ref, "Conta Contábil",
          [](QWidget* dono) -> TfrmGridPadrao* {
              return CriarFormulario<TfrmPlanoContasContabil>(dono, ModoCriacao::CreateSemLinkDireto);
          },
          "planoContasContabil_Ref", "planoContasContabil_Desc");
}

TfrmCfop::~TfrmCfop() = default;

std::unique_ptr<TClassBase> TfrmCfop::NovoObjeto() const {
    return std::make_unique<TClassCfop>();
}

void TfrmCfop::FormCreate() {
    TfrmCadastro::FormCreate();
    ModeloCFOP.clear();
    Subs_TributariaCFOP.clear();
    criarValidacao();
}

void TfrmCfop::criarValidacao() {
    TDmMinhaEmpresa minha;
    if (!minha.Buscar() || minha.memTable(1).isEmpty())
        return;
    minha.memTable(1).first();
    FValidacaoFiscal = std::make_unique<TValidacaoFiscal>();
    FValidacaoFiscal->CarregarDados(texto(minha.memTable(1), "Regime"));
}

QString TfrmCfop::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    return tipo == QLatin1String("DateTime") ? QStringLiteral("dataCadastro") : filtroServidor;
}

void TfrmCfop::Preparar(bool Inserir, bool, bool) {
    ui->edtCodigo->setEnabled(Inserir);
    ui->edtDescricao->setEnabled(Inserir);
    ModeloCFOP.clear();
    Subs_TributariaCFOP.clear();
    // A stored CFOP is checked against its own operation.
    if (!Inserir)
        lerOperacao(Valor("codigo").toStdString());
}

bool TfrmCfop::lerOperacao(const std::string& codigo) {
    if (text::trim(codigo).empty() || !DmCfop2->xBuscarOperacao("codigo=" + cadastro::CodigoOperacao(codigo) + "&"))
        return false;
    Dataset& op = DmCfop2->memTable(3);
    if (op.isEmpty())
        return false;
    op.first();
    if (text::left(texto(op, "codigo"), 5) != text::left(codigo, 5))
        return false;
    ModeloCFOP = QString::fromStdString(texto(op, "modelo"));
    Subs_TributariaCFOP = QString::fromStdString(texto(op, "subs_Tributaria"));
    return true;
}

void TfrmCfop::edtCodigoExit() {
    Dataset* t = Tabela();
    if (t == nullptr)
        return;
    ConfirmarEdicaoPendente();
    const std::string codigo = TFuncoesApoio::MascaraCfop(ui->edtCodigo->text().toStdString());
    if (!cadastro::CfopDigitosSuficientes(codigo)) {
        TExibirMensagem::Exibir(kUnidadeCfop, kQuatroDigitos);
        Escrever("codigo", QString());
        return;
    }
    Escrever("codigo", QString::fromStdString(codigo));
    if (!DmCfop2->xBuscarOperacao("codigo=" + cadastro::CodigoOperacao(codigo) + "&") ||
        DmCfop2->memTable(3).isEmpty()) {
        Escrever("codigo", QString());
        return;
    }
    Dataset& op = DmCfop2->memTable(3);
    op.first();
    if (text::left(texto(op, "codigo"), 5) != text::left(codigo, 5)) {
        TExibirMensagem::Exibir(kUnidadeCfop, kQuatroDigitos);
        Escrever("codigo", QString());
        return;
    }
    Escrever("descricao", QString::fromStdString(texto(op, "descricao")));
    ModeloCFOP = QString::fromStdString(texto(op, "modelo"));
    Subs_TributariaCFOP = QString::fromStdString(texto(op, "subs_Tributaria"));
    ui->edtCodigo->setEnabled(false);
    Escrever("emitente", QString::fromStdString(texto(op, "emitente")));
    Escrever("tributacao_Ref", QStringLiteral("0"));
    Escrever("status", QStringLiteral("Ativo"));

    std::vector<std::string> existentes;
    if (DmCfop2->Buscar("")) {
        Dataset& todos = DmCfop2->memTable(1);
        for (todos.first(); !todos.eof(); todos.next())
            existentes.push_back(texto(todos, "codigo"));
    }
    const cadastro::VariacaoCfop v = cadastro::ProximaVariacaoCfop(codigo, existentes);
    if (!v.mensagem.empty()) {
        // The insert stays open with the typed code, to be typed again.
        ui->edtCodigo->setEnabled(true);
        TExibirMensagem::Exibir(kUnidadeCfop, "Alerta#" + v.mensagem);
        return;
    }
    Escrever("codigo", QString::fromStdString(v.codigo));
}

bool TfrmCfop::ValidarCfop() {
    if (!FValidacaoFiscal)
        return true;
    ConfirmarEdicaoPendente();
    if (Valor("codigo").trimmed().isEmpty())
        return true;
    std::string mensagem;
    if (FValidacaoFiscal->FalhaCarregamento()) {
        mensagem = MensagemFalhaCstVerificacao;
    } else if (!ui->edtTributacao_Ref->text().trimmed().isEmpty()) {
        const std::int64_t k = chave(ui->edtTributacao_Ref->text());
        if (k > 0 && DmTributacao2->Buscar("id=" + std::to_string(k) + "&")) {
            Dataset& regra = DmTributacao2->memTable(1);
            regra.first();
            if (!regra.isEmpty() && regra.fieldByName("referencia").asLargeInt() == k)
                mensagem = cadastro::ValidarCfopSubstituicao(*FValidacaoFiscal, texto(regra, "cst_Icms"),
                                                             Subs_TributariaCFOP.toStdString());
        }
    }
    if (mensagem.empty()) {
        const std::int64_t k = chave(ui->edtSerieModelo_Ref->text());
        if (k > 0 && DmCfop2->BuscarSMN("id=" + std::to_string(k) + "&")) {
            Dataset& serie = DmCfop2->memTable(2);
            serie.first();
            if (!serie.isEmpty() && serie.fieldByName("referencia").asLargeInt() == k)
                mensagem = cadastro::ValidarCfopModelo(texto(serie, "modelo"), ModeloCFOP.toStdString());
        }
    }
    if (mensagem.empty())
        return true;
    TExibirMensagem::Exibir(kUnidadeCfop, "Alerta#" + mensagem);
    return false;
}

QString TfrmCfop::ValidarGravacao() {
    return ValidarCfop() ? QString() : QStringLiteral("Ajuste os erros informados");
}

} // namespace qv
