#pragma once
// What the route groups are built from.
#include <string>

#include "core/clock.h"
#include "db/database.h"
#include "options.h"
#include "service/ai_service.h"
#include "service/assignment_service.h"
#include "service/auth_service.h"
#include "service/book_service.h"
#include "service/media_service.h"
#include "service/notification_service.h"
#include "service/release_service.h"
#include "service/study_service.h"
#include "service/tenant_service.h"

namespace quillara {

struct AppContext {
  const Options& options;
  const Clock& clock;
  db::Database& db;
  service::AuthService& auth;
  service::TenantService& tenants;
  service::BookService& books;
  service::StudyService& study;
  service::AssignmentService& assignments;
  service::AiService& ai;
  service::MediaService& media;
  service::NotificationService& notifications;
  service::ReleaseService& releases;
  // Origin used in mailed links; known once the port is bound.
  const std::string& public_url;
};

}  // namespace quillara
