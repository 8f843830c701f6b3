import { Injectable, inject } from '@angular/core';

import { ApiClient } from '../core/api-client';
import { asList, asRecord, encodeId, text } from '../core/backend';

export interface ProfileChange {
  displayName: string;
  locale: string;
  /** Empty removes the photo. */
  avatarUrl: string;
}

export interface PhotoUpload {
  filename: string;
  contentType: string;
  /** The file's bytes in base64, without a data-URL prefix. */
  dataBase64: string;
}

export interface Enrolment {
  secret: string;
  uri: string;
}

export interface PushSubscription {
  id: string;
  kind: string;
  endpoint: string;
}

export interface PushRegistration {
  kind: 'webpush' | 'apns' | 'fcm';
  endpoint: string;
  deviceLabel: string;
}

/** The account page's backend calls, each reply read into a record here. */
@Injectable({ providedIn: 'root' })
export class AccountApi {
  private readonly api = inject(ApiClient);

  async uploadPhoto(photo: PhotoUpload): Promise<string> {
    const reply = await this.api.post('/media/upload', {
      purpose: 'avatar',
      filename: photo.filename,
      content_type: photo.contentType,
      data_base64: photo.dataBase64,
    });
    return text(asRecord(reply)['url']);
  }

  async saveProfile(change: ProfileChange): Promise<void> {
    await this.api.patch('/me/profile', {
      display_name: change.displayName.trim(),
      locale: change.locale,
      avatar_url: change.avatarUrl || null,
    });
  }

  async changePassword(current: string, next: string): Promise<void> {
    await this.api.post('/me/password', { current_password: current, new_password: next });
  }

  async enroll(): Promise<Enrolment> {
    const reply = asRecord(await this.api.post('/me/2fa/enroll', {}));
    return { secret: text(reply['secret_base32']), uri: text(reply['otpauth_uri']) };
  }

  /** Turns two-step sign-in on; the recovery codes come only in this reply. */
  async verify(code: string): Promise<string[]> {
    const reply = asRecord(await this.api.post('/me/2fa/verify', { code }));
    return asList(reply['recovery_codes']).map((c) => text(c));
  }

  async disable(): Promise<void> {
    await this.api.post('/me/2fa/disable', {});
  }

  async pushSubscriptions(): Promise<PushSubscription[]> {
    return asList(await this.api.get('/me/push-subs')).map((item) => {
      const row = asRecord(item);
      return { id: text(row['id']), kind: text(row['kind']), endpoint: text(row['endpoint']) };
    });
  }

  async register(device: PushRegistration): Promise<void> {
    await this.api.post('/me/push-subs', {
      kind: device.kind,
      endpoint: device.endpoint,
      device_label: device.deviceLabel,
    });
  }

  async unregister(id: string): Promise<void> {
    await this.api.del(`/me/push-subs/${encodeId(id)}`);
  }

  exportData(): Promise<unknown> {
    return this.api.get('/me/export');
  }

  async deleteAccount(password: string): Promise<void> {
    await this.api.request('/me', { method: 'DELETE', body: JSON.stringify({ password }) });
  }
}
