#include "registrations/EnderecoCadastro.h"

#include "app/TLoading.h"
#include "app/TRetornoApoio.h"
#include "app/TfrmPadrao.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmPessoas.h"
#include "operations/TAPIExterna.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasEmpresa.h"
#include "registrations/TfrmMunicipio.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace qv {
namespace {

const char* const kUnidade = "uFrmEmpresa";

std::string s(const QString& q) {
    return q.toStdString();
}

std::string campo(Dataset& t, const std::string& nome) {
    auto f = t.findField(nome);
    return f ? f->asString() : std::string();
}

void focar(QWidget* w) {
    if (w != nullptr && w->isEnabled())
        w->setFocus();
}

} // namespace

RotinasEndereco::RotinasEndereco(QWidget* tela, ControlesEndereco c)
    : tela_(tela), c_(std::move(c)), api_(std::make_unique<TAPIExterna>()) {}

RotinasEndereco::~RotinasEndereco() = default;

void RotinasEndereco::escrever(const char* nomeCampo, const std::string& valor) {
    Dataset* t = c_.tabela ? c_.tabela() : nullptr;
    if (t == nullptr || !t->isActive())
        return;
    if (t->isEmpty())
        t->append();
    else if (t->state() != DatasetState::Edit && t->state() != DatasetState::Insert)
        t->edit();
    // The state field is named whole; the others take the prefix.
    const std::string n = std::string(nomeCampo) == c_.campoEstado ? std::string(nomeCampo) : nome(nomeCampo);
    if (auto f = t->findField(n))
        f->setString(valor);
}

void RotinasEndereco::definirEstado(const std::string& uf) {
    // An answer state that is none of the 27 changes nothing.
    for (const std::string& e : cadastro::Estados())
        if (text::iequals(e, text::trim(uf))) {
            if (c_.estado != nullptr)
                c_.estado->setCurrentText(QString::fromStdString(e));
            escrever(c_.campoEstado, e);
            return;
        }
}

void RotinasEndereco::ValidarCep(const QString& cep, bool Preencher) {
    bool comCep = !text::digitsOnly(s(cep)).empty();
    if (Preencher && comCep) {
        TClassMunicipio m;
        try {
            m = api_->ConsultaCEP(s(cep));
        } catch (const std::exception&) {
        }
        if (!text::trim(m.NomeMunicipio).empty()) {
            escrever("Logradouro", m.Logradouro);
            escrever("Bairro", m.Bairro);
            escrever("Cidade", m.NomeMunicipio);
            definirEstado(m.Uf);
        } else {
            // What was typed stays; the fields stay open.
            TExibirMensagem::Exibir(kUnidade, "Alerta#CEP Inválido.");
            comCep = false;
        }
    }
    if (c_.cep != nullptr && !c_.cep->isEnabled())
        return;
    Dataset* t = c_.tabela ? c_.tabela() : nullptr;
    if (!comCep && Preencher && c_.limparCepInvalido)
        escrever("Cep", "");
    const auto texto = [](QLineEdit* e) { return e ? s(e->text()) : std::string(); };
    std::string cidade = texto(c_.cidade), logradouro = texto(c_.logradouro), bairro = texto(c_.bairro);
    std::string estado = c_.estado ? s(c_.estado->currentText()) : std::string();
    if (t != nullptr && t->isActive() && !t->isEmpty()) {
        cidade = campo(*t, nome("Cidade"));
        logradouro = campo(*t, nome("Logradouro"));
        bairro = campo(*t, nome("Bairro"));
        estado = campo(*t, c_.campoEstado);
    }
    cadastro::CamposEndereco h = cadastro::HabilitarCamposCep(comCep, cidade, logradouro, bairro, estado);
    if (!comCep && !c_.logradouroSemCep)
        h.logradouro = false;
    if (c_.cidade)
        c_.cidade->setEnabled(h.cidade);
    if (c_.logradouro) {
        c_.logradouro->setEnabled(h.logradouro || h.logradouroSomenteLeitura);
        c_.logradouro->setReadOnly(h.logradouroSomenteLeitura);
    }
    if (c_.bairro)
        c_.bairro->setEnabled(h.bairro);
    if (c_.estado)
        c_.estado->setEnabled(h.estado);
}

bool RotinasEndereco::ConsultarCNPJ(const QString& cnpj,
                                    const std::function<void(const cadastro::EnderecoCnpj&)>& extras) {
    const std::string digitos = text::digitsOnly(s(cnpj));
    if (digitos.empty()) {
        TExibirMensagem::Exibir(kUnidade, "Alerta#Preencha o CNPJ para consulta dados da empresa.");
        return false;
    }
    if (TExibirMensagem::Exibir(kUnidade, "Confirma#Confirma alteração de dados da empresa pelo CNPJ ?") != 6)
        return false;
    TLoading::Show(tela_ != nullptr ? tela_->parentWidget() : nullptr, QStringLiteral("Consultando CNPJ..."));
    QApplication::processEvents();
    bool ok = false;
    try {
        const std::optional<TClassRetornoCnpj> r = api_->ConsultaCNPJ(digitos);
        if (r && !r->razao_social.empty()) {
            const cadastro::EnderecoCnpj e = cadastro::MontarEnderecoCnpj(*r);
            if (extras)
                extras(e);
            escrever("Logradouro", e.logradouro);
            escrever("Numero", e.numero);
            escrever("Complemento", e.complemento);
            escrever("Bairro", e.bairro);
            escrever("Cidade", e.cidade);
            definirEstado(e.uf);
            escrever("Cep", e.cep);
            escrever("Telefone", e.telefone);
            ok = true;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    TLoading::Hide();
    if (!ok) {
        TExibirMensagem::Exibir(kUnidade, "Alerta#Erro ao Consultar CNPJ.");
        return false;
    }
    ValidarCep(c_.cep ? c_.cep->text() : QString(), false);
    TExibirMensagem::Exibir(kUnidade, "Alerta#A Consulta de CNPJ não preenhe a INSCRIÇÃO ESTADUAL. Verificar "
                                      "Conteúdo desta Inscrição Estadual.");
    return true;
}

QString RotinasEndereco::ValidarCidadeDaLinha(Dataset& linha) {
    const std::string cidade = text::trim(campo(linha, nome("Cidade")));
    const std::string estado = text::trim(campo(linha, c_.campoEstado));
    std::vector<cadastro::Municipio> linhas;
    TDmMunicipio dm;
    dm.Buscar("nomeMunicipio=" + s(TfrmPadrao::TratarStringFiltro(QString::fromStdString(cidade))) + "&");
    Dataset& t = dm.memTable(1);
    for (t.first(); t.isActive() && !t.eof(); t.next())
        linhas.push_back({campo(t, "Referencia"), campo(t, "Uf"), campo(t, "CodigoMunicipio"), campo(t, "NomeMunicipio")});
    const cadastro::ResultadoCidade r =
        cadastro::ValidarCidade(cadastro::EscolherMunicipio(linhas, cidade, estado), cidade, estado, true);
    if (!r.escrever)
        return QString::fromStdString(r.mensagem);
    if (linha.state() != DatasetState::Edit && linha.state() != DatasetState::Insert)
        linha.edit();
    linha.fieldByName(nome("Cidade")).setString(r.cidade);
    linha.fieldByName(c_.campoEstado).setString(r.estado);
    return {};
}

QString RotinasEndereco::ValidarCidade(bool Mostrar) {
    using Foco = cadastro::ResultadoCidade::Foco;
    const std::string cidade = c_.cidade ? text::trim(s(c_.cidade->text())) : std::string();
    const std::string estado = c_.estado ? s(c_.estado->currentText()) : std::string();
    if (!Mostrar) {
        Dataset* t = c_.tabela ? c_.tabela() : nullptr;
        if (t == nullptr || !t->isActive())
            return {};
        const QString m = ValidarCidadeDaLinha(*t);
        if (!m.isEmpty())
            focar(m.startsWith(QStringLiteral("Estado")) ? static_cast<QWidget*>(c_.estado) : c_.cidade);
        return m;
    }
    TRetornoApoio apoio;
    {
        std::unique_ptr<TfrmMunicipio> f(CriarFormulario<TfrmMunicipio>(tela_, ModoCriacao::CreateSemLinkDireto));
        f->GetApoio("", QString::fromStdString(cidade), apoio, true, QString::fromStdString(estado));
    }
    cadastro::RetornoMunicipio r;
    r.carregar = apoio.Carregar;
    r.referencia = apoio.Referencia;
    r.uf = apoio.Codigo;
    r.nome = apoio.Descricao;
    r.codigo = apoio.Numero;
    r.estados = apoio.Status;
    const cadastro::ResultadoCidade v = cadastro::ValidarCidade(r, cidade, estado, false);
    if (v.foco == Foco::Cidade)
        focar(c_.cidade);
    if (v.escrever) {
        escrever("Cidade", v.cidade);
        definirEstado(v.estado);
    }
    return QString::fromStdString(v.mensagem);
}

} // namespace qv
