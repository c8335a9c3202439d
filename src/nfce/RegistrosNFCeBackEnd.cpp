#include "nfce/RegistrosNFCeBackEnd.h"

#include "data/classes/entidades/TClassRepositorioXml.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "records/data/TDmRegistroCompleto.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qv::nfce {

namespace {

// The log's message column holds 200 characters; a longer text (an exception
// message) is cut at a character boundary rather than refused.
std::string cabeNoLog(const std::string& texto) {
    constexpr std::size_t Limite = 200;
    std::size_t caracteres = 0;
    for (std::size_t i = 0; i < texto.size(); ++i)
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80 && ++caracteres > Limite)
            return texto.substr(0, i);
    return texto;
}

} // namespace

// The log module also carries the fiscal-service calls of the record.
class TRegistrosNFCeBackEnd::Modulos : public TDmLogNFe {
public:
    void chamar(const std::string& recurso, const char* nome) {
        if (!Buscar02(recurso, "", true))
            throw std::runtime_error(std::string(nome) + ": recusado pelo servidor");
    }
    std::string cliente() const { return RefCliente(); }
    TDmRepositorioXML repositorio;
};

TRegistrosNFCeBackEnd::TRegistrosNFCeBackEnd() : m_(std::make_unique<Modulos>()) {}
TRegistrosNFCeBackEnd::~TRegistrosNFCeBackEnd() = default;

void TRegistrosNFCeBackEnd::AtualizarChaveProtoc(const std::string& chave, const std::string& protocolo,
                                                 DateTime recebimento, int registroRef) {
    m_->chamar("AtualizarChaveProtoc/chnfe=" + chave + "&nprot=" + protocolo + "&dhrecbto=" +
                   recebimento.toSqlDateTime() + "&refreg=" + std::to_string(registroRef) +
                   "&databasecliente=" + m_->cliente(),
               "AtualizarChaveProtoc");
}

void TRegistrosNFCeBackEnd::AtualizarChaveSubstituta(const std::string& chave,
                                                     const std::string& chaveSubstituida,
                                                     DateTime recebimento, int registroRef) {
    m_->chamar("AtualizarChaveProtoc/chnfe=" + chave + "&nprot=&dhrecbto=" + recebimento.toSqlDateTime() +
                   "&refreg=" + std::to_string(registroRef) + "&chnfesubstituida=" + chaveSubstituida +
                   "&databasecliente=" + m_->cliente(),
               "AtualizarChaveProtoc");
}

void TRegistrosNFCeBackEnd::AtualizarStatusNF(const std::string& status, int registroRef) {
    m_->chamar("AtualizarStatusNF/status=" + status + "&refreg=" + std::to_string(registroRef) +
                   "&databasecliente=" + m_->cliente(),
               "AtualizarStatusNF");
}

void TRegistrosNFCeBackEnd::CancelarRegistroNF(int registroRef) {
    m_->chamar("CancelarRegistroNFRefReg/" + std::to_string(registroRef) + "/" + m_->cliente(),
               "CancelarRegistroNFRefReg");
}

void TRegistrosNFCeBackEnd::LimparReferenciaNF(int registroRef) {
    m_->chamar("LimparReferenciaNFRefReg/" + std::to_string(registroRef) + "/" + m_->cliente(),
               "LimparReferenciaNFRefReg");
}

int TRegistrosNFCeBackEnd::NovoNumeroNFCe(int registroRef, int numeroSubstituido) {
    // Naming the number replaced makes a retry after a lost answer return the
    // number already given instead of taking another.
    m_->chamar("SomarNumeroNFCe/" + std::to_string(registroRef) + "/" + m_->cliente() + "/" +
                   std::to_string(numeroSubstituido),
               "SomarNumeroNFCe");
    const auto j = nlohmann::json::parse(m_->RESTResponseX.texto, nullptr, false);
    const nlohmann::json* linha = j.is_array() && !j.empty() ? &j[0] : j.is_object() ? &j : nullptr;
    if (!linha || !linha->contains("numero") || !(*linha)["numero"].is_number_integer())
        throw std::runtime_error("SomarNumeroNFCe: resposta sem número");
    return (*linha)["numero"].get<int>();
}

void TRegistrosNFCeBackEnd::GravarRepositorio(int notaFiscalRef, const std::string& tipo, const std::string& xml) {
    auto linha = TDmRepositorioXML::CarregarObjetoRepositorioXml(notaFiscalRef, tipo, xml);
    if (!m_->repositorio.Incluir(*linha))
        throw std::runtime_error("RepositorioXML: " + tipo + " recusado pelo servidor");
}

void TRegistrosNFCeBackEnd::GravarLog(int notaFiscalRef, const std::string& mensagem) {
    auto linha = TDmLogNFe::CarregarObjetoLogNFe(notaFiscalRef, cabeNoLog(mensagem));
    if (!m_->Incluir(*linha))
        throw std::runtime_error("LogNFe recusado pelo servidor");
}

std::optional<TNotaFiscalRegistrada> TRegistrosNFCeBackEnd::BuscarNotaFiscal(const std::string& filtro) {
    TDmRegistroCompleto dm;
    if (!dm.BuscarNotaFiscal(filtro))
        throw std::runtime_error("RegistroNotaFiscal: leitura recusada pelo servidor");
    Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    t.first();
    if (t.eof())
        return std::nullopt;
    return TNotaFiscalRegistrada{t.fieldByName("referencia").asInteger(), t.fieldByName("registro_Ref").asInteger(),
                                 t.fieldByName("numero").asInteger(), t.fieldByName("chave").asString(),
                                 t.fieldByName("valorTotal").asCurrency()};
}

} // namespace qv::nfce
