#pragma once

#include "nfe/transmission/ssl/SSLTypes.h"
#include "platform/DateTime.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

// The parsed description of one certificate.
class TDadosCertificado {
public:
    void Clear();

    const std::string& NumeroSerie() const { return numeroSerie_; }
    void setNumeroSerie(std::string v) { numeroSerie_ = std::move(v); }
    const std::string& ThumbPrint() const { return thumbPrint_; }
    void setThumbPrint(std::string v) { thumbPrint_ = std::move(v); }
    // Assigning a different value derives RazaoSocial and CNPJ.
    const std::string& SubjectName() const { return subjectName_; }
    void setSubjectName(const std::string& v);
    const std::string& RazaoSocial() const { return razaoSocial_; }
    const std::string& CNPJ() const { return cnpj_; }
    void setCNPJ(std::string v) { cnpj_ = std::move(v); }
    // Assigning a different value derives Certificadora.
    const std::string& IssuerName() const { return issuerName_; }
    void setIssuerName(const std::string& v);
    const std::string& Certificadora() const { return certificadora_; }
    DateTime DataVenc() const { return dataVenc_; }
    void setDataVenc(DateTime v) { dataVenc_ = v; }
    DateTime DataInicioValidade() const { return dataInicioValidade_; }
    void setDataInicioValidade(DateTime v) { dataInicioValidade_ = v; }
    TSSLTipoCertificado Tipo() const { return tipo_; }
    void setTipo(TSSLTipoCertificado v) { tipo_ = v; }
    const std::string& DERBase64() const { return derBase64_; }
    void setDERBase64(std::string v) { derBase64_ = std::move(v); }

private:
    std::string numeroSerie_, thumbPrint_, subjectName_, razaoSocial_, cnpj_;
    std::string issuerName_, certificadora_, derBase64_;
    DateTime dataVenc_, dataInicioValidade_;
    TSSLTipoCertificado tipo_ = tpcDesconhecido;
};

class TListaCertificados {
public:
    TDadosCertificado& New();
    void Add(std::unique_ptr<TDadosCertificado> item) { items_.push_back(std::move(item)); }
    std::size_t Count() const { return items_.size(); }
    TDadosCertificado& operator[](std::size_t i) { return *items_.at(i); }
    const TDadosCertificado& operator[](std::size_t i) const { return *items_.at(i); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TDadosCertificado>> items_;
};

} // namespace qv
